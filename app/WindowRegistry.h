#pragma once

#include <QString>
#include <functional>

class DataSet;
class QWidget;

// How one window reaches a window of another folder. The feature windows sit above app/, and they and the
// main window open one another's windows; start-up registers each window here once, and a window opens
// another only through this registry. A window nobody registered (a test that builds one window alone)
// opens nothing.
namespace WindowRegistry {

enum class Window { Search, Campaign, Basket, Statement, Orders, Suggestions, Settings, Product, Picture, History };

// A window the main window embeds in its work area, reached through its global instance.
struct Embedded {
    std::function<QWidget*()> instance;  // the global instance (may be null)
    std::function<QWidget*()> create;    // a new instance, made the global one (the old one is destroyed)
    std::function<void(QWidget*)> shown; // after showing (the search window starts its advertising pictures)
};

template <typename T>
Embedded embedded(T*& global, std::function<void(T*)> shown = {})
{
    Embedded w;
    w.instance = [&global]() -> QWidget* { return global; };
    w.create = [&global]() -> QWidget* {
        T* old = global;
        global = nullptr;
        delete old;
        global = new T();
        return global;
    };
    if (shown)
        w.shown = [shown](QWidget* widget) { shown(static_cast<T*>(widget)); };
    return w;
}

void setEmbedded(Window window, Embedded entry);
// The registered entry, or nullptr.
const Embedded* embedded(Window window);
// The embedded window's global instance, or nullptr.
QWidget* instance(Window window);

// Opens a window; `source` says where from ("SEARCH", "REKLAM", ...) for windows that care.
using Opener = std::function<void(const QString& source)>;
void setOpener(Window window, Opener open);
// Runs the window's opener; false when none is registered.
bool open(Window window, const QString& source = QString());

// The row a product, picture or history window is opened for. Each source tag ("SEARCH", "FIRSAT",
// "REKLAM", "SEPET") names the dataset whose current row is the one the dealer chose in the calling window
// (a grid moves its dataset's current row with its focus); start-up registers one per tag.
using SourceRow = std::function<DataSet*()>;
void setSourceRow(const QString& source, SourceRow row);
// The tag's dataset when it is open and on a row; nullptr otherwise (no caller registered, empty grid).
DataSet* sourceRow(const QString& source);

// Forgets every registration (tests).
void clear();

} // namespace WindowRegistry

#pragma once

#include <QByteArray>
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
        if constexpr (requires { T::create(); }) {
            return T::create(); // a window with a global instance replaces it itself
        } else {
            T* old = global;
            global = nullptr;
            delete old;
            global = new T();
            return global;
        }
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

// What a window is opened with: where from, and what the caller hands it. The window keeps it for that
// opening; nothing of it stays behind in the caller or in a shared place.
struct Opening {
    QString source;         // "SEARCH", "REKLAM", ... for windows that care
    int advertId = 0;       // the advertising picture the dealer clicked (REKLAM_MEDIA.ID), for "REKLAM"
    QByteArray tilePicture; // the advertisement's picture the caller shows (tile or search window), not read again
};

// Opens a window.
using Opener = std::function<void(const Opening& opening)>;
void setOpener(Window window, Opener open);
// An opener that needs only the source tag.
void setOpener(Window window, std::function<void(const QString& source)> open);
// Runs the window's opener; false when none is registered.
bool open(Window window, const Opening& opening);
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

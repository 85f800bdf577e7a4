/*
 * Keeps three maps in one function-local static: embedded windows and openers keyed by Window, and
 * row providers keyed by source tag. The setters fill the maps and the lookups read them. A second
 * registration for the same key replaces the first. clear() empties all three at once.
 */
#include "app/WindowRegistry.h"

#include "data/DataSet.h"

#include <QHash>

namespace WindowRegistry {

namespace {
struct Registry {
    QHash<Window, Embedded> embedded;
    QHash<Window, Opener> openers;
    QHash<QString, SourceRow> sourceRows;
};

Registry& registry()
{
    // Built on first use, so registrations made during any file's start-up find it ready.
    static Registry r;
    return r;
}
} // namespace

void setEmbedded(Window window, Embedded entry)
{
    registry().embedded.insert(window, std::move(entry));
}

const Embedded* embedded(Window window)
{
    auto it = registry().embedded.constFind(window);
    // The pointer points into the hash and stays valid only until a later setEmbedded or clear
    // changes it.
    return it == registry().embedded.constEnd() ? nullptr : &*it;
}

QWidget* instance(Window window)
{
    const Embedded* entry = embedded(window);
    // Null when nothing is registered or the entry has no instance function.
    return entry && entry->instance ? entry->instance() : nullptr;
}

void setOpener(Window window, Opener open)
{
    registry().openers.insert(window, std::move(open));
}

void setOpener(Window window, std::function<void(const QString& source)> open)
{
    // An empty function becomes an empty Opener, so open() later returns false instead of calling
    // an empty wrapper.
    setOpener(window, open ? Opener([open](const Opening& opening) { open(opening.source); }) : Opener());
}

bool open(Window window, const Opening& opening)
{
    // A copy: the opener may register windows again while it runs.
    const Opener opener = registry().openers.value(window);
    if (!opener)
        return false;
    opener(opening);
    return true;
}

bool open(Window window, const QString& source)
{
    // Opened with only the tag: advertId 0 and no picture.
    return open(window, Opening{source, 0, QByteArray()});
}

void setSourceRow(const QString& source, SourceRow row)
{
    registry().sourceRows.insert(source, std::move(row));
}

DataSet* sourceRow(const QString& source)
{
    // Copied for the same reason as the opener; an unregistered tag gives an empty function and so
    // nullptr.
    const SourceRow row = registry().sourceRows.value(source);
    DataSet* ds = row ? row() : nullptr;
    // recNo() >= 0 is taken as the dataset standing on a row.
    return ds && ds->isOpen() && ds->recNo() >= 0 ? ds : nullptr;
}

void clear()
{
    registry().embedded.clear();
    registry().openers.clear();
    registry().sourceRows.clear();
}

} // namespace WindowRegistry

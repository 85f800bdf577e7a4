#pragma once

#include "platform/Failure.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

// Unpacks ZIP archives with libzip.
namespace Zip {

// The failure's text (Turkish) is what() in UTF-8.
class Error : public Failure
{
public:
    using Failure::Failure;
};

// For an entry's path inside the folder ("/" separators), the file it must not replace; empty when it may be
// written.
using Guard = std::function<QString(const QString& path)>;

// Extracts every entry below folder, keeping the paths inside the archive and overwriting existing files.
// Every entry is checked first: one whose path would leave the folder (absolute, "..", a link) or that the
// guard refuses refuses the whole archive, and nothing is written.
void extractAll(const QString& archivePath, const QString& folder, const Guard& guard = {});

// The entries named, read into memory (a missing entry is left out). An entry larger than `maxSize` bytes is
// refused: a file chosen by mistake must not fill the memory.
QHash<QString, QByteArray> readEntries(const QString& archivePath, const QStringList& names, qint64 maxSize);

} // namespace Zip

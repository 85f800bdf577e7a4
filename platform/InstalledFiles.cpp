#include "platform/InstalledFiles.h"

#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace InstalledFiles {

QStringList programAndLibraries()
{
    QStringList files{QFileInfo(QCoreApplication::applicationFilePath()).fileName()};
    const QStringList loaded = loadedLibraries();
    const QString root = QFileInfo(ProgramFolder::path()).canonicalFilePath();
    if (root.isEmpty())
        return files; // no folder, nothing loaded from it
    const QDir folder(root);
    for (const QString& library : loaded) {
        if (!QDir::isAbsolutePath(library))
            continue; // the kernel's own ("linux-vdso.so.1")
        // A library loaded through a link counts under both names.
        for (const QString& path : {QDir::cleanPath(library), QFileInfo(library).canonicalFilePath()}) {
            const QString relative = folder.relativeFilePath(path);
            if (!path.isEmpty() && !relative.startsWith(QStringLiteral("..")) && !QDir::isAbsolutePath(relative)
                && !files.contains(relative))
                files << relative;
        }
    }
    return files;
}

QString windowsForm(const QString& relativePath)
{
    QStringList parts = relativePath.split(u'/', Qt::SkipEmptyParts);
    for (QString& part : parts) {
        while (part.endsWith(u'.') || part.endsWith(u' '))
            part.chop(1);
        // Not the locale's upper case: NTFS maps "ı" to "I" but leaves "İ" alone, and so does this.
        part = part.toUpper();
    }
    return parts.join(u'/');
}

QString replaces(const QString& relativePath, const QStringList& installed)
{
    static const QRegularExpression shortName(QStringLiteral("~[0-9]"));
    const QString path = windowsForm(relativePath);
    for (const QString& part : path.split(u'/'))
        if (part.contains(shortName))
            return part;
    for (const QString& file : installed) {
        const QString own = windowsForm(file);
        if (path == own || path.startsWith(own + u'/'))
            return file;
    }
    return QString();
}

} // namespace InstalledFiles

/*
 * Resolves files against the executable's folder, or against a folder set through setPath, which
 * is held in one function-local static and wins while non-empty.
 */
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString& overridePath()
{
    static QString path;
    return path;
}
} // namespace

QString ProgramFolder::path()
{
    if (!overridePath().isEmpty())
        return overridePath();
    return QCoreApplication::applicationDirPath();
}

QString ProgramFolder::filePath(const QString& fileName)
{
    // QDir::filePath returns an absolute fileName unchanged.
    return QDir(path()).filePath(fileName);
}

void ProgramFolder::setPath(const QString& folder)
{
    overridePath() = folder;
}

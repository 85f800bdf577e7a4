/*
 * Opens a target on Linux: an address with a scheme goes to the desktop's URL handler, an
 * executable or ".exe" file is started detached with its parameters split as a command line, and
 * any other path opens as a local file in its default application.
 */
#include "platform/ShellSystem.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace Shell {

bool systemOpen(const QString& target, const QString& parameters, const QString& workingFolder)
{
    const QUrl url(target);
    // The scheme must be longer than one character and the target not an absolute path, so a drive
    // letter such as "C:" is not taken for a scheme.
    const bool isAddress = url.isValid() && url.scheme().size() > 1 && !QFileInfo(target).isAbsolute();
    if (isAddress)
        return QDesktopServices::openUrl(url);
    const QFileInfo file(target);
    if (file.isFile()
        && (file.isExecutable() || file.suffix().compare(QStringLiteral("exe"), Qt::CaseInsensitive) == 0))
        return QProcess::startDetached(file.absoluteFilePath(), QProcess::splitCommand(parameters),
                                       workingFolder.isEmpty() ? file.absolutePath() : workingFolder);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
}

} // namespace Shell

#include "platform/Shell.h"

#include "platform/Failure.h"
#include "platform/FileError.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

namespace Shell {

namespace {

Launcher& launcher()
{
    static Launcher current;
    return current;
}

bool realOpen(const QString& target, const QString& parameters, const QString& workingFolder)
{
    const QUrl url(target);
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

} // namespace

bool open(const QString& target, const QString& parameters, const QString& workingFolder)
{
    if (launcher())
        return launcher()(target, parameters, workingFolder);
    return realOpen(target, parameters, workingFolder);
}

void setLauncher(Launcher l)
{
    launcher() = std::move(l);
}

} // namespace Shell

#include "platform/Shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace Shell {

namespace {

Launcher& launcher()
{
    static Launcher current;
    return current;
}

bool realOpen(const QString& target, const QString& parameters)
{
    const QUrl url(target);
    const bool isAddress = url.isValid() && url.scheme().size() > 1 && !QFileInfo(target).isAbsolute();
    if (isAddress)
        return QDesktopServices::openUrl(url);
    const QFileInfo file(target);
    if (file.isFile()
        && (file.isExecutable() || file.suffix().compare(QStringLiteral("exe"), Qt::CaseInsensitive) == 0))
        return QProcess::startDetached(file.absoluteFilePath(), QProcess::splitCommand(parameters),
                                       file.absolutePath());
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
}

} // namespace

bool open(const QString& target, const QString& parameters)
{
    if (launcher())
        return launcher()(target, parameters);
    return realOpen(target, parameters);
}

void setLauncher(Launcher l)
{
    launcher() = std::move(l);
}

} // namespace Shell

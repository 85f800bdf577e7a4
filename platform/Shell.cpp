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

QString privateCopy(const QByteArray& program, const QString& fileName)
{
    // A folder of its own, made new with owner-only permissions: no other user can put or swap a file in it.
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/tarvik-b2b-XXXXXX"));
    if (!folder.isValid())
        throw Failure(QStringLiteral("%1 klasöründe yeni bir klasör oluşturulamadı.")
                          .arg(QDir::toNativeSeparators(QDir::tempPath())));
    folder.setAutoRemove(false); // the program runs from there after this one has ended
    QFile file(folder.filePath(fileName));
    // NewOnly: created here and now, never a file or link that was there before.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)
        || file.write(program) != program.size() || !file.flush()) {
        const QString error = FileError::cannotWrite(file);
        file.close();
        folder.remove();
        throw Failure(error);
    }
    file.close();
    return file.fileName();
}

} // namespace Shell

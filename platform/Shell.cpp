#include "platform/Shell.h"

#include "platform/Failure.h"
#include "platform/FileError.h"
#include "platform/ShellSystem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace Shell {

namespace {

Launcher& launcher()
{
    static Launcher current;
    return current;
}

} // namespace

bool open(const QString& target, const QString& parameters, const QString& workingFolder)
{
    if (launcher())
        return launcher()(target, parameters, workingFolder);
    return systemOpen(target, parameters, workingFolder);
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

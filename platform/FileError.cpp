/*
 * Turns a file device's last error into a reason in Turkish, and wraps it with the device's path
 * into a whole "could not read" or "could not write" sentence. Open errors get a finer reason: the
 * file and its folder are looked at on disk when the message is built, so the reason reflects
 * their state at that moment.
 */
#include "platform/FileError.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>

namespace FileError {

namespace {

// The checks run from the folder down. A missing folder comes first, since nothing inside it can
// then exist. For an existing target it checks for a folder of that name, then write permission,
// then read permission. For a missing target it checks the folder's write permission before "not
// found". For example, writing a file into a folder that does not exist gives "klasör bulunamadı".
QString openReason(const QFileDevice& file)
{
    const QFileInfo info(file.fileName());
    const QFileInfo folder(info.absolutePath());
    if (!folder.exists())
        return QStringLiteral("klasör bulunamadı");
    if (info.exists()) {
        if (info.isDir())
            return QStringLiteral("bu adda bir klasör var");
        // Write permission is tested only when the device's mode asks for writing, so a file
        // opened for reading only is not blamed for being read-only.
        if ((file.openMode() & QIODevice::WriteOnly) && !info.isWritable())
            return QStringLiteral("dosyaya yazma izni yok (salt okunur ya da başka bir programda açık)");
        if (!info.isReadable())
            return QStringLiteral("dosyayı okuma izni yok");
    } else {
        if (!folder.isWritable())
            return QStringLiteral("klasöre yazma izni yok");
        return QStringLiteral("dosya bulunamadı");
    }
    return QStringLiteral("dosya açılamadı");
}

QString nameOf(const QFileDevice& file)
{
    // Native separators, so the path shows with backslashes on Windows.
    return QDir::toNativeSeparators(file.fileName());
}

} // namespace

QString reason(const QFileDevice& file)
{
    switch (file.error()) {
    case QFileDevice::NoError: return QStringLiteral("bilinmeyen bir dosya hatası oluştu");
    case QFileDevice::ReadError: return QStringLiteral("dosya okunurken hata oluştu");
    case QFileDevice::WriteError:
        return QStringLiteral("dosyaya yazılırken hata oluştu (disk dolu ya da bağlantısı kesilmiş olabilir)");
    case QFileDevice::FatalError: return QStringLiteral("dosya sisteminde beklenmeyen bir hata oluştu");
    case QFileDevice::ResourceError: return QStringLiteral("diskte ya da bellekte yer kalmadı");
    case QFileDevice::OpenError: return openReason(file);
    case QFileDevice::AbortError: return QStringLiteral("yazma işlemi yarıda kesildi");
    case QFileDevice::TimeOutError: return QStringLiteral("dosya işlemi zaman aşımına uğradı");
    case QFileDevice::RemoveError: return QStringLiteral("dosya silinemedi");
    case QFileDevice::RenameError: return QStringLiteral("dosyanın adı değiştirilemedi");
    case QFileDevice::PositionError: return QStringLiteral("dosyada konumlanılamadı");
    case QFileDevice::ResizeError: return QStringLiteral("dosyanın boyu değiştirilemedi");
    case QFileDevice::PermissionsError: return QStringLiteral("dosyaya erişim izni yok");
    case QFileDevice::CopyError: return QStringLiteral("dosya kopyalanamadı");
    // UnspecifiedError falls through to the same generic text that NoError gets.
    case QFileDevice::UnspecifiedError: break;
    }
    return QStringLiteral("bilinmeyen bir dosya hatası oluştu");
}

QString cannotWrite(const QFileDevice& file)
{
    // The path comes first and the reason last, e.g. "setup.ini yazılamadı: klasöre yazma izni
    // yok.".
    return QStringLiteral("%1 yazılamadı: %2.").arg(nameOf(file), reason(file));
}

QString cannotRead(const QFileDevice& file)
{
    return QStringLiteral("%1 okunamadı: %2.").arg(nameOf(file), reason(file));
}

} // namespace FileError

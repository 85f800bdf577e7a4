/*
 * Extracts or reads ZIP archives through libzip, turning its error codes into Turkish messages.
 * extractAll works in two passes: first each entry's name is normalized by safePath, checked for
 * links and offered to the guard, so a bad entry throws before anything is written; then folders
 * are made and each file is streamed into a QSaveFile. readEntries loads named entries into memory
 * under a size limit. Archive and entry handles are held by unique_ptr with closers, so every
 * throw releases them.
 */
#include "platform/Zip.h"

#include "platform/FileError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>
#include <zip.h>

#include <memory>
#include <vector>

namespace Zip {

namespace {

struct ArchiveCloser {
    // zip_discard closes the archive without writing any changes, which suits an archive opened
    // read-only.
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct FileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// libzip's error in the dealer's words (its own text is English).
QString reasonOf(int code)
{
    switch (code) {
    case ZIP_ER_NOZIP: return QStringLiteral("dosya bir ZIP arşivi değil");
    case ZIP_ER_INCONS:
    case ZIP_ER_EOF: return QStringLiteral("arşiv bozuk ya da eksik indirilmiş");
    case ZIP_ER_CRC:
    case ZIP_ER_ZLIB: return QStringLiteral("arşivdeki veri bozuk");
    case ZIP_ER_NOENT: return QStringLiteral("dosya bulunamadı");
    case ZIP_ER_OPEN:
    case ZIP_ER_READ: return QStringLiteral("dosya okunamadı");
    case ZIP_ER_MEMORY: return QStringLiteral("bellek yetersiz");
    case ZIP_ER_COMPNOTSUPP: return QStringLiteral("arşiv desteklenmeyen bir sıkıştırma yöntemi kullanıyor");
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD: return QStringLiteral("arşiv şifreli");
    // Codes not listed above get a message carrying the number.
    default: return QStringLiteral("arşiv okunamadı (hata %1)").arg(code);
    }
}

QString reasonOf(zip_t* archive)
{
    // The archive's last error; its libzip code picks the message.
    return reasonOf(zip_error_code_zip(zip_get_error(archive)));
}

QString reasonOf(zip_file_t* file)
{
    return reasonOf(zip_error_code_zip(zip_file_get_error(file)));
}

struct Entry {
    zip_uint64_t index;
    QString path; // relative, with "/" separators
    bool directory;
};

bool isLink(zip_t* archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return false;
    // Unix archivers keep the file mode in the upper 16 bits of the external attributes; only with
    // that system can it mark a symbolic link.
    return system == ZIP_OPSYS_UNIX && S_ISLNK((attributes >> 16) & 0xFFFF);
}

// A relative path that stays inside the target folder, "." parts dropped ("./name" is "name", as many
// archivers write it); "." for the folder itself; empty when the entry would leave the folder. A colon is
// refused anywhere: it names a drive or a stream on Windows, and a path starting with one is not relative
// to the folder for Qt.
QString safePath(const QString& name)
{
    QString path = name;
    path.replace(u'\\', u'/');
    // Backslashes count as separators first, so "..\x" is caught as well as "../x".
    if (path.isEmpty() || path.startsWith(u'/') || path.contains(u':'))
        return QString();
    // Empty parts are skipped, so "a//b" becomes "a/b".
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return QString();
    QStringList kept;
    for (const QString& part : parts) {
        // Any ".." refuses the entry, even "a/../b", which would stay inside.
        if (part == QStringLiteral(".."))
            return QString();
        if (part != QStringLiteral("."))
            kept << part;
    }
    // "./bin/app.exe" gives "bin/app.exe", and "./" gives ".".
    return kept.isEmpty() ? QStringLiteral(".") : kept.join(u'/');
}

} // namespace

void extractAll(const QString& archivePath, const QString& folder, const Guard& guard)
{
    int code = 0;
    std::unique_ptr<zip_t, ArchiveCloser> archive(
        zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &code));
    if (!archive) {
        throw Error(QStringLiteral("%1 açılamadı: %2.").arg(QFileInfo(archivePath).fileName(), reasonOf(code)));
    }

    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    std::vector<Entry> entries;
    // A negative count (an error) reserves nothing and the loop below runs zero times.
    entries.reserve(size_t(std::max<zip_int64_t>(count, 0)));
    for (zip_int64_t i = 0; i < count; ++i) {
        // ZIP_FL_ENC_GUESS has libzip return the name as UTF-8, guessing the encoding of names not
        // flagged as UTF-8.
        const char* raw = zip_get_name(archive.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!raw)
            throw Error(
                QStringLiteral("%1 okunamadı: %2.").arg(QFileInfo(archivePath).fileName(), reasonOf(archive.get())));
        const QString name = QString::fromUtf8(raw);
        const QString path = safePath(name);
        // Only a trailing separator marks a directory entry.
        const bool directory = name.endsWith(u'/') || name.endsWith(u'\\');
        // An entry such as "./" for the folder itself is skipped; a file that resolves to "." is
        // refused below.
        if (path == QStringLiteral(".") && directory)
            continue; // the folder itself
        // This covers paths that leave the folder, a file named only by "." parts and every
        // symbolic link, whatever its target.
        if (path.isEmpty() || path == QStringLiteral(".") || isLink(archive.get(), zip_uint64_t(i)))
            throw Error(
                QStringLiteral("%1 içindeki \"%2\" program klasörünün dışına yazmaya çalışıyor; arşiv açılmadı.")
                    .arg(QFileInfo(archivePath).fileName(), name));
        // The guard returns the protected file the path would replace; without a guard every path
        // may be written.
        if (const QString kept = guard ? guard(path) : QString(); !kept.isEmpty())
            throw Error(QStringLiteral("%1 içindeki \"%2\" programın kendi dosyasının (%3) yerine yazılacaktı; arşiv "
                                       "açılmadı.")
                            .arg(QFileInfo(archivePath).fileName(), name, kept));
        entries.push_back({zip_uint64_t(i), path, directory});
    }

    // Entry paths are joined onto the absolute target as text, so safePath's checks are what keep
    // files inside it.
    const QString target = QDir(folder).absolutePath();
    for (const Entry& entry : entries) {
        const QString destination = target + u'/' + entry.path;
        if (entry.directory) {
            // mkpath also succeeds when the folder already exists.
            if (!QDir().mkpath(destination))
                throw Error(QStringLiteral("%1 klasörü oluşturulamadı.").arg(QDir::toNativeSeparators(destination)));
            continue;
        }
        // Parent folders are made here as well, since an archive need not list directory entries
        // before its files.
        if (!QDir().mkpath(QFileInfo(destination).path()))
            throw Error(QStringLiteral("%1 klasörü oluşturulamadı.")
                            .arg(QDir::toNativeSeparators(QFileInfo(destination).path())));
        std::unique_ptr<zip_file_t, FileCloser> in(zip_fopen_index(archive.get(), entry.index, 0));
        if (!in)
            throw Error(QStringLiteral("%1 okunamadı: %2.").arg(entry.path, reasonOf(archive.get())));
        // QSaveFile writes to a temporary file, so a failure midway leaves an existing destination
        // as it was; one destroyed without commit discards its data.
        QSaveFile out(destination);
        if (!out.open(QIODevice::WriteOnly))
            throw Error(FileError::cannotWrite(out));
        char buffer[64 * 1024];
        for (;;) {
            // zip_fread decompresses and checks the data; a negative result is a read or data
            // error.
            const zip_int64_t n = zip_fread(in.get(), buffer, sizeof buffer);
            if (n < 0)
                throw Error(QStringLiteral("%1 okunamadı: %2.").arg(entry.path, reasonOf(in.get())));
            if (n == 0)
                break;
            if (out.write(buffer, n) != n)
                throw Error(FileError::cannotWrite(out));
        }
        // commit is where the written data replaces the destination.
        if (!out.commit())
            throw Error(FileError::cannotWrite(out));
    }
}

QHash<QString, QByteArray> readEntries(const QString& archivePath, const QStringList& names, qint64 maxSize)
{
    int code = 0;
    const std::unique_ptr<zip_t, ArchiveCloser> archive(
        zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &code));
    if (!archive)
        throw Error(QStringLiteral("%1 açılamadı: %2.").arg(QFileInfo(archivePath).fileName(), reasonOf(code)));
    QHash<QString, QByteArray> read;
    for (const QString& name : names) {
        zip_stat_t st;
        zip_stat_init(&st);
        // zip_stat looks up the exact UTF-8 name; a name that is missing, or whose size libzip
        // does not know, is left out rather than refused.
        if (zip_stat(archive.get(), name.toUtf8().constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            continue;
        // The size is checked before allocating, so an oversized entry never gets memory.
        if (st.size > zip_uint64_t(maxSize))
            throw Error(QStringLiteral("%1 okunamadı: arşivdeki dosya çok büyük.").arg(name));
        const std::unique_ptr<zip_file_t, FileCloser> in(zip_fopen_index(archive.get(), st.index, 0));
        if (!in)
            throw Error(QStringLiteral("%1 okunamadı: %2.").arg(name, reasonOf(archive.get())));
        QByteArray data(qsizetype(st.size), Qt::Uninitialized);
        const zip_int64_t n = zip_fread(in.get(), data.data(), st.size);
        // A short read fails as surely as an error does.
        if (n < 0 || zip_uint64_t(n) != st.size)
            throw Error(QStringLiteral("%1 okunamadı: %2.").arg(name, reasonOf(in.get())));
        // The key is the name exactly as asked for.
        read.insert(name, data);
    }
    return read;
}

} // namespace Zip

#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <zip.h>

#include <utility>
#include <vector>

// Writes a ZIP archive with libzip for a test. A name ending in "/" is a folder entry.
struct ZipEntry {
    QString name;
    QByteArray content;
    bool link = false; // stored as a Unix symbolic link whose target is the content
};

// A symbolic link's file type in the Unix mode a ZIP entry carries (the archive's value, whatever system reads it).
constexpr zip_uint32_t UnixSymbolicLink = 0120000;

inline bool writeZip(const QString& path, const std::vector<ZipEntry>& entries)
{
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    for (const ZipEntry& e : entries) {
        const QByteArray name = e.name.toUtf8();
        zip_int64_t index;
        if (e.name.endsWith(QLatin1Char('/'))) {
            index = zip_dir_add(archive, name.constData(), ZIP_FL_ENC_UTF_8);
        } else {
            // libzip takes (and frees) a buffer only when it holds something.
            void* copy = nullptr;
            if (!e.content.isEmpty()) {
                copy = malloc(size_t(e.content.size()));
                memcpy(copy, e.content.constData(), size_t(e.content.size()));
            }
            zip_source_t* source = zip_source_buffer(archive, copy, zip_uint64_t(e.content.size()), copy ? 1 : 0);
            index = zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        }
        if (index < 0) {
            zip_discard(archive);
            return false;
        }
        if (e.link)
            zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                             (UnixSymbolicLink | 0777) << 16);
    }
    return zip_close(archive) == 0;
}

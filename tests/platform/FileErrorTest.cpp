/*
 * Checks that FileError turns a failed QFile or QSaveFile open into a Turkish reason, with one
 * case per cause. It also checks that cannotWrite puts the native path in front of that reason.
 */
#include "platform/FileError.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The platform's own file error text is English; the dealer reads what went wrong in Turkish.
TEST(FileError, SaysInTurkishWhyAFileCouldNotBeOpened)
{
    QTemporaryDir dir;
    // Makes a real folder so that the third case opens a directory for writing rather than a
    // missing file.
    QDir(dir.path()).mkdir(QStringLiteral("klasor"));
    struct Case {
        QString path;
        QIODevice::OpenMode mode;
        QString reason;
    };
    const Case cases[] = {
        {dir.filePath(QStringLiteral("yok/dosya.txt")), QIODevice::WriteOnly, QStringLiteral("klasör bulunamadı")},
        {dir.filePath(QStringLiteral("eksik.txt")), QIODevice::ReadOnly, QStringLiteral("dosya bulunamadı")},
        {dir.filePath(QStringLiteral("klasor")), QIODevice::WriteOnly, QStringLiteral("bu adda bir klasör var")},
    };
    for (const Case& c : cases) {
        QFile file(c.path);
        ASSERT_FALSE(file.open(c.mode)) << c.path.toStdString();
        EXPECT_EQ(FileError::reason(file).toStdString(), c.reason.toStdString()) << c.path.toStdString();
    }
    // A QSaveFile in a missing folder: the expected message is the native-separator path, then "
    // yazılamadı: ", then the reason and a full stop.
    QSaveFile save(dir.filePath(QStringLiteral("yok/rapor.pdf")));
    ASSERT_FALSE(save.open(QIODevice::WriteOnly));
    EXPECT_EQ(FileError::cannotWrite(save).toStdString(),
              (QDir::toNativeSeparators(dir.filePath(QStringLiteral("yok/rapor.pdf")))
               + QStringLiteral(" yazılamadı: klasör bulunamadı."))
                  .toStdString());
}

} // namespace

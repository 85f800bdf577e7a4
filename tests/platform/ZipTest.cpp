/*
 * Exercises Zip::extractAll by writing archives with writeZip into one temporary folder and
 * extracting them into another. One test checks that nested paths, empty files, folder entries and
 * entries written relative to "." land where expected and replace an existing file. Another feeds
 * each of a list of entries that would write outside the target folder or into the current folder,
 * and requires the whole archive to be refused with a Zip::Error and nothing written anywhere. The
 * last checks the message for a file that is not an archive.
 */
#include "platform/Zip.h"
#include "tests/platform/ZipFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Returns the marker "<missing>" rather than an empty array when the file cannot be opened, so a
// file that was never extracted fails the comparison with empty content for empty.bin instead of
// passing it.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Keeps the archive apart from the extraction folder, so the emptiness checks on folder see only
// what extraction wrote.
class ZipTest : public ::testing::Test
{
protected:
    QString archive() const { return work.filePath(QStringLiteral("cef.zip")); }
    QString target(const QString& name) const { return QDir(folder.path()).filePath(name); }
    QTemporaryDir work;
    QTemporaryDir folder;
};

TEST_F(ZipTest, ExtractsEveryEntryKeepingPathsAndOverwriting)
{
    // The existing file is longer than the new content, so an extraction that wrote over it
    // without truncating would leave trailing bytes and fail the comparison with "pak".
    QFile old(target(QStringLiteral("cef.pak")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old and longer content");
    old.close();
    ASSERT_TRUE(writeZip(archive(), {{QStringLiteral("cef.pak"), QByteArray("pak")},
                                     {QStringLiteral("locales/"), {}},
                                     {QStringLiteral("locales/tr.pak"), QByteArray("tr")},
                                     {QStringLiteral("swiftshader/deep/libGLESv2.dll"), QByteArray(200000, 'g')},
                                     {QStringLiteral("empty.bin"), QByteArray()},
                                     // Written the way many archivers write them: relative to ".".
                                     {QStringLiteral("./"), {}},
                                     {QStringLiteral("./loose.txt"), QByteArray("loose")},
                                     {QStringLiteral("./locales/./en.pak"), QByteArray("en")}}));
    Zip::extractAll(archive(), folder.path());
    EXPECT_EQ(readFile(target(QStringLiteral("cef.pak"))), QByteArray("pak"));
    EXPECT_EQ(readFile(target(QStringLiteral("locales/tr.pak"))), QByteArray("tr"));
    // This entry sits two folders deep with no folder entries of its own in the archive, so its
    // parent folders must be made from the file path alone.
    EXPECT_EQ(readFile(target(QStringLiteral("swiftshader/deep/libGLESv2.dll"))), QByteArray(200000, 'g'));
    EXPECT_EQ(readFile(target(QStringLiteral("empty.bin"))), QByteArray());
    EXPECT_EQ(readFile(target(QStringLiteral("loose.txt"))), QByteArray("loose"));
    // "./locales/./en.pak" must end up as locales/en.pak, so each "." part of a name is dropped
    // rather than refused.
    EXPECT_EQ(readFile(target(QStringLiteral("locales/en.pak"))), QByteArray("en"));
}

TEST_F(ZipTest, AnEntryLeavingTheFolderRefusesTheWholeArchive)
{
    // An absolute path beside the archive, used both as an entry name and as the file that must
    // never appear.
    const QString outside = work.filePath(QStringLiteral("escaped.txt"));
    const QString cwd = QDir::currentPath();
    // The current folder is switched to an empty temporary one, so an entry resolved against the
    // current folder instead of the target is caught by the last check in the loop.
    QTemporaryDir current;
    ASSERT_TRUE(QDir::setCurrent(current.path()));
    const std::vector<ZipEntry> evil[] = {
        {{QStringLiteral("../escaped.txt"), QByteArray("x")}},
        {{QStringLiteral("sub/../../escaped.txt"), QByteArray("x")}},
        {{QStringLiteral("./../escaped.txt"), QByteArray("x")}},
        {{QStringLiteral("."), QByteArray("x")}},
        {{QStringLiteral("..\\escaped.txt"), QByteArray("x")}},
        {{outside, QByteArray("x")}},
        {{QStringLiteral("C:/Windows/escaped.txt"), QByteArray("x")}},
        // Qt reads a path starting with a colon as its own, not as one inside the folder: these landed in the
        // current folder.
        {{QStringLiteral("./:::"), QByteArray("x")}},
        {{QStringLiteral(":/escaped.txt"), QByteArray("x")}},
        {{QStringLiteral("sub/name:stream"), QByteArray("x")}},
        {{QStringLiteral("link"), QByteArray("/etc/passwd"), true}},
    };
    for (const auto& bad : evil) {
        // Each archive starts with a harmless entry, so refusing must also leave no trace of
        // entries before the offending one: the folder has to stay empty.
        std::vector<ZipEntry> entries = {{QStringLiteral("first.txt"), QByteArray("first")}};
        entries.insert(entries.end(), bad.begin(), bad.end());
        ASSERT_TRUE(writeZip(archive(), entries));
        try {
            Zip::extractAll(archive(), folder.path());
            ADD_FAILURE() << "accepted " << bad.front().name.toStdString();
        } catch (const Zip::Error& e) {
            // The message must contain the expected phrase, not just be any Zip::Error.
            EXPECT_NE(QString::fromUtf8(e.what()).indexOf(QStringLiteral("arşiv açılmadı")), -1) << e.what();
        }
        EXPECT_TRUE(QDir(folder.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot))
            << bad.front().name.toStdString();
        EXPECT_FALSE(QFile::exists(outside));
        EXPECT_TRUE(QDir(current.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot))
            << bad.front().name.toStdString();
    }
    // Restores the working folder for the tests that run after this one.
    QDir::setCurrent(cwd);
}

TEST_F(ZipTest, ANonArchiveFailsWithAMessageNamingIt)
{
    // Plain text under the archive's name, so the error is expected to name cef.zip.
    QFile f(archive());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is not a zip archive at all");
    f.close();
    try {
        Zip::extractAll(archive(), folder.path());
        ADD_FAILURE();
    } catch (const Zip::Error& e) {
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf(QStringLiteral("cef.zip açılamadı")), -1) << e.what();
    }
}

} // namespace

#include "platform/InstalledFiles.h"
#include "tests/support/TempProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>

#include <gtest/gtest.h>

namespace {

// A library counts as the installation's once the program has loaded it from its folder; the libraries it loads
// from elsewhere do not.
TEST(InstalledFilesTest, TheProgramAndTheLibrariesItLoadedFromItsFolder)
{
    TempProgramFolder folder;
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("plugins")));
    const QString name = QStringLiteral("plugins/libtarvik-module.so");
    ASSERT_TRUE(QFile::copy(QStringLiteral(B2B_TEST_MODULE), folder.file(name)));
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    EXPECT_EQ(InstalledFiles::programAndLibraries(), QStringList{program});

    QLibrary library(folder.file(name));
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();
    const QStringList files = InstalledFiles::programAndLibraries();
    EXPECT_EQ(files, (QStringList{program, name}));
    EXPECT_EQ(InstalledFiles::replaces(QStringLiteral("PLUGINS/LIBTARVIK-MODULE.SO."), files), name);
    EXPECT_EQ(InstalledFiles::replaces(QStringLiteral("plugins/libtarvik-module.so.1"), files), QString());
    library.unload();
}

} // namespace

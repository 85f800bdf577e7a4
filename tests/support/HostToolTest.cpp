#include "tests/support/HostTool.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A host tool's run leaves the test program's own open files alone. Under Wine, starting the tool hands back
// no process information, and closing the thread handle it seemed to hold closed a file the program had just
// opened: a later test's embedded database failed its next lock ("disk I/O error").
TEST(HostTool, RunsTheToolAndLeavesTheProgramsOpenFilesAlone)
{
    QTemporaryDir dir;
    for (int i = 0; i < 4; ++i) {
        QFile file(dir.filePath(QStringLiteral("acik-%1.txt").arg(i)));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const HostRun run = runHostTool(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exit %1").arg(i)});
        ASSERT_TRUE(run.ran) << run.error.toStdString();
        EXPECT_EQ(run.exitCode, i);
        ASSERT_EQ(file.write("yazildi"), 7);
        EXPECT_TRUE(file.flush()) << "file " << i << ": " << file.errorString().toStdString();
        file.close();
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("yazildi"));
    }
}

} // namespace

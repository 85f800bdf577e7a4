// Every stored fuzz input (the seed corpora and the reproducers of faults the fuzzers found) runs through
// its target in the ordinary suite: a broken rule aborts the test program.
#include "tests/fuzz/FuzzTargets.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

TEST(FuzzReplay, EveryStoredInputPasses)
{
    Fuzz::initialize();
    size_t count = 0;
    const Fuzz::Entry* targets = Fuzz::targets(&count);
    int inputs = 0;
    for (size_t i = 0; i < count; ++i) {
        for (const char* kind : {"corpus", "reproducers"}) {
            const QDir dir(QStringLiteral(B2B_FUZZ_DIR "/") + QLatin1String(kind) + u'/'
                           + QLatin1String(targets[i].name));
            for (const QString& name : dir.entryList(QDir::Files)) {
                QFile f(dir.filePath(name));
                ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
                const QByteArray input = f.readAll();
                SCOPED_TRACE(std::string(targets[i].name) + "/" + name.toStdString());
                EXPECT_EQ(targets[i].run(reinterpret_cast<const uint8_t*>(input.constData()), size_t(input.size())), 0);
                ++inputs;
            }
        }
    }
    EXPECT_GT(inputs, 0) << "the stored inputs were not found under " B2B_FUZZ_DIR;
}

} // namespace

#include "platform/DataProtection.h"
#include "tests/support/HostTool.h"
#include "tests/support/PrivateHome.h"

#include <QStandardPaths>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// The same cases hold for each system's protection (a key file here, the system's per-user protection on
// Windows); the key lives in Qt's test folders, not the user's.
class DataProtectionTest : public ::testing::Test
{
protected:
    void SetUp() override { QStandardPaths::setTestModeEnabled(true); }
    void TearDown() override { QStandardPaths::setTestModeEnabled(false); }
};

TEST_F(DataProtectionTest, GivesBackWhatItProtected)
{
    const QByteArray cases[] = {QByteArray(), QByteArray("p"), QStringLiteral("Şifre-İğ 2026").toUtf8(),
                                QByteArray("\x00\xff\x01 nul inside", 14), QByteArray(4096, 'x')};
    for (const QByteArray& plain : cases) {
        const QByteArray sealed = DataProtection::protect(plain);
        if (plain.size() > 4) {
            EXPECT_FALSE(sealed.contains(plain)) << "the secret is in clear";
        }
        EXPECT_EQ(DataProtection::unprotect(sealed), plain) << plain.toHex().constData();
    }
}

// Two instances of the program starting together (or two protections at once) find no key and both make one:
// whatever each protects must still be readable by both afterwards.
TEST_F(DataProtectionTest, InstancesMakingTheKeyAtOnceShareOne)
{
    if (DataProtection::keyFile().isEmpty())
        GTEST_SKIP() << "the system keeps the key";
    PrivateHome home;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(DataProtection::keyFile().startsWith(home.path())) << "the key file follows HOME";
    constexpr int Instances = 8;
    std::vector<QByteArray> sealed(Instances);
    std::vector<std::thread> threads;
    for (int i = 0; i < Instances; ++i)
        threads.emplace_back([&sealed, i] { sealed[i] = DataProtection::protect(QByteArray::number(i)); });
    for (std::thread& t : threads)
        t.join();
    for (int i = 0; i < Instances; ++i)
        EXPECT_EQ(DataProtection::unprotect(sealed[i]), QByteArray::number(i)) << "instance " << i;
}

TEST_F(DataProtectionTest, AnyChangedOrMissingByteIsRefused)
{
    if (underWine())
        GTEST_SKIP() << "Wine's DPAPI does not authenticate the blob's header (master key id, description and "
                        "lengths): a byte changed there still opens";
    const QByteArray sealed = DataProtection::protect(QByteArray("gizli parola"));
    for (qsizetype i = 0; i < sealed.size(); ++i) {
        QByteArray changed = sealed;
        changed[i] = char(changed[i] ^ 0x01);
        EXPECT_EQ(DataProtection::unprotect(changed), std::nullopt) << "byte " << i;
    }
    EXPECT_EQ(DataProtection::unprotect(sealed.left(sealed.size() - 1)), std::nullopt);
    EXPECT_EQ(DataProtection::unprotect(sealed.left(1)), std::nullopt);
    EXPECT_EQ(DataProtection::unprotect(QByteArray()), std::nullopt);
}

} // namespace

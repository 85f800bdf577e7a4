#include "platform/ComputerName.h"
#include "platform/IniFile.h"
#include "platform/InstallSettings.h"
#include "tests/support/TempProgramFolder.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

void writeText(const QString& path, const QByteArray& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

TEST(InstallSettings, ReadsTheUpdaterSection)
{
    TempProgramFolder folder;
    writeText(folder.file(QStringLiteral("setup.ini")),
              "[Updater]\nUpdaterBaseUrl=http://127.0.0.1:8080/\nSettingsPageName=Ab12Cd34Ef56\n"
              "UpdaterPublisher=Tarvik Oto Yazılım A.Ş.\nTrustStore=certs/root.pem\n");
    const InstallSettings s = InstallSettings::load();
    EXPECT_EQ(s.updaterBaseUrl, QStringLiteral("http://127.0.0.1:8080"));
    EXPECT_EQ(s.settingsPageName, QStringLiteral("Ab12Cd34Ef56"));
    EXPECT_EQ(s.updaterPublisher, QStringLiteral("Tarvik Oto Yazılım A.Ş."));
    EXPECT_EQ(s.trustStore, folder.file(QStringLiteral("certs/root.pem")));
}

TEST(InstallSettings, MissingFileOrKeyIsAMessageNamingIt)
{
    TempProgramFolder folder;
    struct Case {
        const char* content; // nullptr: no file
        const char* mustContain;
    };
    const Case cases[] = {
        {nullptr, "setup.ini dosyası bulunamadı"},
        {"[Updater]\nSettingsPageName=x\nUpdaterPublisher=y\n", "UpdaterBaseUrl"},
        {"[Other]\nUpdaterBaseUrl=http://h\nSettingsPageName=x\nUpdaterPublisher=y\n", "UpdaterBaseUrl"},
        {"[Updater]\nUpdaterBaseUrl=http://h\nSettingsPageName=x\n", "UpdaterPublisher"},
    };
    for (const Case& c : cases) {
        QFile::remove(folder.file(QStringLiteral("setup.ini")));
        if (c.content)
            writeText(folder.file(QStringLiteral("setup.ini")), c.content);
        try {
            InstallSettings::load();
            ADD_FAILURE() << c.mustContain;
        } catch (const InstallSettings::Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.mustContain), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("setup.ini"), std::string::npos) << e.what();
        }
    }
}

TEST(IniFile, KeepsTurkishNamesAndValuesThroughSaveAndLoad)
{
    TempProgramFolder folder;
    const QString path = folder.file(QStringLiteral("Login.ini"));
    IniFile out(path);
    EXPECT_FALSE(out.exists());
    out.setValue(QStringLiteral("Sırano"), QStringLiteral("Sıra"), QStringLiteral("2"));
    out.setValue(QStringLiteral("CariKod"), QStringLiteral("Kod"), QStringLiteral("120.ĞÜŞ"));
    ASSERT_TRUE(out.save()) << out.errorString().toStdString();

    IniFile in(path);
    ASSERT_TRUE(in.load());
    EXPECT_EQ(in.value(QStringLiteral("Sırano"), QStringLiteral("Sıra")), QStringLiteral("2"));
    EXPECT_EQ(in.value(QStringLiteral("carikod"), QStringLiteral("KOD")), QStringLiteral("120.ĞÜŞ"));
    EXPECT_FALSE(in.contains(QStringLiteral("Style"), QStringLiteral("Theme")));
    EXPECT_EQ(in.value(QStringLiteral("Style"), QStringLiteral("Theme"), QStringLiteral("yok")), QStringLiteral("yok"));
}

TEST(ComputerName, UpperCaseHostWithoutDomainAtMost15Characters)
{
    EXPECT_EQ(ComputerName::fromHostName(QStringLiteral("bayi-pc")), QStringLiteral("BAYI-PC"));
    EXPECT_EQ(ComputerName::fromHostName(QStringLiteral("muhasebe-bilgisayari-2.tarvik.local")),
              QStringLiteral("MUHASEBE-BILGIS"));
    EXPECT_LE(ComputerName::get().size(), 15);
    EXPECT_FALSE(ComputerName::get().isEmpty());
}

} // namespace

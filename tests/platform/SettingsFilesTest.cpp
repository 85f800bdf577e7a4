/*
 * Tests reading setup.ini through InstallSettings, writing and reading Turkish text through
 * IniFile, and deriving the computer name. Each test writes its files into a TempProgramFolder,
 * and load reads setup.ini from there. InstallSettings::load is rerun after each rewrite. A
 * missing file, a missing key or an unknown value is expected as an InstallSettings::Error naming
 * setup.ini and the key.
 */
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
    // ASSERT in a void helper only ends the helper, so the calling test carries on with no file
    // written.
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
    // The trailing slash of UpdaterBaseUrl is dropped.
    EXPECT_EQ(s.updaterBaseUrl, QStringLiteral("http://127.0.0.1:8080"));
    EXPECT_EQ(s.settingsPageName, QStringLiteral("Ab12Cd34Ef56"));
    EXPECT_EQ(s.updaterPublisher, QStringLiteral("Tarvik Oto Yazılım A.Ş."));
    // A relative TrustStore is resolved against the program folder.
    EXPECT_EQ(s.trustStore, folder.file(QStringLiteral("certs/root.pem")));
    // Left out, the safe form: https checked against the system's roots only, http to this computer only, an
    // encrypted database link without a certificate check, no local database.
    EXPECT_EQ(s.vendorCaFile, QString());
    EXPECT_FALSE(s.allowPlainHttp);
    EXPECT_EQ(s.databaseEncryption, InstallSettings::Encryption::Require);
    EXPECT_EQ(s.databaseCaFile, QString());
    EXPECT_EQ(s.databaseDriver, QString());
    EXPECT_FALSE(s.embeddedDemo);
    EXPECT_FALSE(InstallSettings::isEmbeddedDemo());
}

TEST(InstallSettings, ReadsTheTransportAndDatabaseKeys)
{
    TempProgramFolder folder;
    const QByteArray updater = "[Updater]\nUpdaterBaseUrl=https://h\nSettingsPageName=x\nUpdaterPublisher=y\n";
    writeText(folder.file(QStringLiteral("setup.ini")),
              updater
                  + "VendorCaFile=tls/vendor-ca.pem\nAllowPlainHttp=1\n"
                    "[Database]\nEncryption=Request\nCaFile=/etc/tarvik/sql-ca.pem\nEmbeddedDemo=evet\n"
                    "Driver= ODBC Driver 18 for SQL Server \n");
    InstallSettings s = InstallSettings::load();
    // VendorCaFile is resolved the same way as TrustStore, while the absolute CaFile below is kept
    // as written.
    EXPECT_EQ(s.vendorCaFile, folder.file(QStringLiteral("tls/vendor-ca.pem")));
    EXPECT_TRUE(s.allowPlainHttp);
    EXPECT_EQ(s.databaseEncryption, InstallSettings::Encryption::Request);
    EXPECT_EQ(s.databaseCaFile, QStringLiteral("/etc/tarvik/sql-ca.pem"));
    // Spaces around the Driver value are trimmed, and EmbeddedDemo accepts the word "evet".
    EXPECT_EQ(s.databaseDriver, QStringLiteral("ODBC Driver 18 for SQL Server"));
    EXPECT_TRUE(s.embeddedDemo);
    EXPECT_TRUE(InstallSettings::isEmbeddedDemo());

    writeText(folder.file(QStringLiteral("setup.ini")),
              updater + "AllowPlainHttp=0\n[Database]\nEncryption=off\nEmbeddedDemo=0\n");
    s = InstallSettings::load();
    EXPECT_FALSE(s.allowPlainHttp);
    // Encryption accepts "off" in lower case as well as "Request" in mixed case.
    EXPECT_EQ(s.databaseEncryption, InstallSettings::Encryption::Off);
    EXPECT_FALSE(s.embeddedDemo);
    // isEmbeddedDemo follows the rewritten file and is false again after EmbeddedDemo=0.
    EXPECT_FALSE(InstallSettings::isEmbeddedDemo());

    // A value the key does not take is not read as the weakest one.
    writeText(folder.file(QStringLiteral("setup.ini")), updater + "[Database]\nEncryption=no\n");
    try {
        InstallSettings::load();
        ADD_FAILURE() << "Encryption=no was taken";
    } catch (const InstallSettings::Error& e) {
        // The error must name the Encryption key.
        EXPECT_NE(std::string(e.what()).find("Encryption"), std::string::npos) << e.what();
    }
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
        // The file is removed before each case, so a case without content really has no file.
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
    // Section and key names are matched without regard to case.
    EXPECT_EQ(in.value(QStringLiteral("carikod"), QStringLiteral("KOD")), QStringLiteral("120.ĞÜŞ"));
    EXPECT_FALSE(in.contains(QStringLiteral("Style"), QStringLiteral("Theme")));
    // The third argument is returned when the key is absent.
    EXPECT_EQ(in.value(QStringLiteral("Style"), QStringLiteral("Theme"), QStringLiteral("yok")), QStringLiteral("yok"));
}

TEST(ComputerName, UpperCaseHostWithoutDomainAtMost15Characters)
{
    EXPECT_EQ(ComputerName::fromHostName(QStringLiteral("bayi-pc")), QStringLiteral("BAYI-PC"));
    // The domain is cut at the first dot, the rest is upper-cased and cut to 15 characters:
    // muhasebe-bilgisayari-2 becomes MUHASEBE-BILGIS. Its i becomes I, not İ.
    EXPECT_EQ(ComputerName::fromHostName(QStringLiteral("muhasebe-bilgisayari-2.tarvik.local")),
              QStringLiteral("MUHASEBE-BILGIS"));
    // For the real host only the bounds can be checked: 1 to 15 characters.
    EXPECT_LE(ComputerName::get().size(), 15);
    EXPECT_FALSE(ComputerName::get().isEmpty());
}

} // namespace

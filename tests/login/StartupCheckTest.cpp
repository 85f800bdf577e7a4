/*
 * Tests StartupCheck, which takes the settings page lines and a Connection. It opens the database,
 * sets the captions, compares the page's version, fetches the updater and the runtime archive, and
 * starts the updater when a newer version is listed. runCheck wires the Ui callbacks into
 * recorders for captions, notice events and progress positions, and rebuilds the lines from
 * env.page. Each test changes the served page or the program folder, runs the check, and inspects
 * the recorders, env's request counters and launch records, and the folder. A failure that stops
 * the check returns as text; other problems appear as dialog messages.
 */
#include "login/StartupCheck.h"

#include "data/Connection.h"
#include "tests/login/StartupFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSysInfo>

#include <gtest/gtest.h>

namespace {

// Tests compare messages with this text, followed by a newline and the signature reason when a
// file was rejected.
const QString UpdaterMissing =
    QStringLiteral("Güncelleştirme programı mevcut değil. Lütfen Tarvik Oto yetkilisi ile iletişime geçiniz.");

class StartupCheckTest : public ::testing::Test
{
protected:
    // Runs the check the way the login window does; returns the failure text that stopped it, if any.
    QString runCheck()
    {
        StartupCheck::Ui ui;
        ui.setCaptions = [this](const QString& caption) { captions << caption; };
        ui.runtime.showNotice = [this] {
            events << QStringLiteral("show");
            noticeVisible = true;
        };
        ui.runtime.setProgress = [this](int p) { positions.push_back(p); };
        ui.runtime.hideNotice = [this] {
            events << QStringLiteral("hide");
            noticeVisible = false;
        };
        const QStringList lines = SettingsPage_lines();
        try {
            StartupCheck(lines, connection, ui).run();
        } catch (const DatabaseError& e) {
            return e.text();
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    }
    QStringList SettingsPage_lines()
    {
        // env.page is shared with the fixture's serving side and is read under env.mutex.
        std::lock_guard lock(env.mutex);
        QStringList lines =
            QString::fromStdString(env.page).remove(QStringLiteral("<br>")).split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
    // The updater started is a copy in a folder of its own that only this user may enter, never the file in the
    // program's folder.
    void expectPrivateCopy(const QString& started) const
    {
        const QFileInfo copy(started);
        EXPECT_EQ(copy.fileName(), QStringLiteral("Update.exe"));
        // The copy must not sit in the program folder itself.
        EXPECT_NE(copy.absolutePath(), QFileInfo(env.folder.path()).absoluteFilePath());
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                                | QFileDevice::ReadOther | QFileDevice::WriteOther
                                                | QFileDevice::ExeOther;
        // Windows keeps the folder private through the access list of the user's temporary folder, which Qt's
        // permission bits do not show; the bits are checked where they are the system's own.
        if (QSysInfo::productType() != QStringLiteral("windows")) {
            // No group or other bits are allowed, on either the folder or the file.
            EXPECT_EQ(QFileInfo(copy.absolutePath()).permissions() & others, QFileDevice::Permissions());
            EXPECT_EQ(copy.permissions() & others, QFileDevice::Permissions());
        }
        // Removing the copy's folder leaves nothing behind between cases.
        QDir(copy.absolutePath()).removeRecursively();
    }
    QString expectedParameters(const QString& argument) const
    {
        // A fixed name, this program's file name and the argument, joined by single spaces; an
        // empty argument therefore leaves a trailing space.
        return QStringLiteral("Tarvik Oto ") + QFileInfo(QCoreApplication::applicationFilePath()).fileName()
               + QStringLiteral(" ") + argument;
    }

    StartupFixture env;
    Connection connection{QStringLiteral("VelmData")};
    QStringList captions;
    QStringList events;
    std::vector<int> positions;
    // Tracks the last show or hide call, so tests can prove a refused archive leaves the notice
    // up.
    bool noticeVisible = false;
};

TEST_F(StartupCheckTest, FirstRunOpensTheConnectionAndFetchesTheFilesSecondRunFetchesNothing)
{
    // A Turkish default makes the caption format 2.74 as "2,74". The system locale is restored
    // right after.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    EXPECT_EQ(runCheck(), QString());
    QLocale::setDefault(QLocale::system());

    EXPECT_TRUE(connection.isOpen());
    // The text with the password was set on the connection and dropped once it opened.
    EXPECT_EQ(connection.connectionString(), QString());
    EXPECT_EQ(captions, QStringList{QStringLiteral("Tarvik Oto B2B v2,74")});
    EXPECT_FALSE(Application::isTerminating());
    EXPECT_TRUE(env.launched.isEmpty());
    EXPECT_TRUE(env.dialogs.shown.isEmpty());

    // The check fetched the updater and extracted the runtime archive into the folder. It then
    // removed cef.zip and the Test.tn file that probes whether the folder can be written.
    EXPECT_EQ(env.readFile(QStringLiteral("Update.exe")), env.servedUpdater());
    EXPECT_EQ(env.readFile(QStringLiteral("cef.pak")), QByteArray(300000, 'p'));
    EXPECT_EQ(env.readFile(QStringLiteral("locales/tr.pak")), QByteArray("tr"));
    EXPECT_FALSE(env.exists(QStringLiteral("cef.zip")));
    EXPECT_FALSE(env.exists(QStringLiteral("Test.tn")));
    // The notice is shown once and hidden once, with progress positions non-decreasing up to 100.
    EXPECT_EQ(events, (QStringList{QStringLiteral("show"), QStringLiteral("hide")}));
    ASSERT_FALSE(positions.empty());
    EXPECT_EQ(positions.back(), 100);
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));

    // Closing forces the second run to open the connection again. That run fetches nothing,
    // because the files are already present.
    connection.close();
    EXPECT_EQ(runCheck(), QString());
    EXPECT_EQ(env.updaterRequests, 1);
    EXPECT_EQ(env.runtimeRequests, 1);
}

TEST_F(StartupCheckTest, ANewerVersionStartsTheVerifiedUpdaterAndEnds)
{
    struct Case {
        const char* version;
        const char* argument;
        bool update;
    };
    // Versions compare as numbers with either separator: 2.74, 2,74 and 2.740 equal the current
    // version, and 1.9 is older. 2.741, 2,80 and 3 are newer and pass their argument through,
    // including an empty one.
    const Case cases[] = {{"2.74", "x", false}, {"2,74", "x", false},       {"2.740", "x", false},
                          {"1.9", "x", false},  {"2.741", "/silent", true}, {"2,80", "kanal=2", true},
                          {"3", "", true}};
    env.writeFile(QStringLiteral("Update.exe"), env.signing.signedProgram(SigningFixtures::Signer::Publisher));
    for (const Case& c : cases) {
        // Each newer case sets termination, so the flag and the launch record are reset per case.
        Application::resetTermination();
        env.launched.clear();
        connection.close();
        env.setPage(QString::fromLatin1(c.version), QString::fromLatin1(c.argument));
        EXPECT_EQ(runCheck(), QString()) << c.version;
        EXPECT_EQ(Application::isTerminating(), c.update) << c.version;
        if (c.update) {
            // launched[0] is the path that was started and launched[1] its parameters. Its bytes
            // equal the signed updater, and launchedFrom is the program folder.
            ASSERT_EQ(env.launched.size(), 2) << c.version;
            EXPECT_EQ(env.launched[1], expectedParameters(QString::fromLatin1(c.argument))) << c.version;
            expectPrivateCopy(env.launched[0]);
            EXPECT_EQ(env.launchedBytes, env.signing.signedProgram(SigningFixtures::Signer::Publisher)) << c.version;
            EXPECT_EQ(env.launchedFrom, env.folder.path()) << c.version;
        } else {
            EXPECT_TRUE(env.launched.isEmpty()) << c.version;
        }
    }
    EXPECT_TRUE(env.launched.last().endsWith(QStringLiteral(" "))); // empty argument: one trailing space
    EXPECT_TRUE(env.dialogs.shown.isEmpty());
    EXPECT_EQ(env.updaterRequests, 0); // a present updater is never fetched again
}

TEST_F(StartupCheckTest, AMissingOrRejectedUpdaterIsReportedAndFetchedAgain)
{
    QByteArray tampered = env.signing.signedProgram(SigningFixtures::Signer::Publisher);
    // One byte of the signed program is changed after signing.
    tampered[0x212] = 'Z';
    struct Case {
        std::optional<QByteArray> updater;
        QString why; // the signature check's reason, after the message
    };
    const Case present[] = {
        {std::nullopt, QString()},
        {SigningFixtures::unsignedProgram(), QStringLiteral("\nDosyada dijital imza yok.")},
        {tampered, QStringLiteral("\nDosya imzalandıktan sonra değiştirilmiş.")},
        {env.signing.signedProgram(SigningFixtures::Signer::OtherName),
         QStringLiteral("\nDosyayı imzalayan yayıncı beklenen yayıncı değil.")},
    };
    // A newer page makes the check need the updater in every round.
    env.setPage(QStringLiteral("2.75"), QStringLiteral("arg"));
    int round = 0;
    for (const auto& [updater, why] : present) {
        ++round;
        Application::resetTermination();
        env.dialogs.shown.clear();
        connection.close();
        // The file is removed first, so the nullopt case has no updater at all.
        QFile::remove(env.folder.file(QStringLiteral("Update.exe")));
        if (updater)
            env.writeFile(QStringLiteral("Update.exe"), *updater);
        EXPECT_EQ(runCheck(), QString()) << round;
        EXPECT_TRUE(env.launched.isEmpty()) << round;
        // Nothing starts, yet the program still ends, with the reason after the message.
        EXPECT_TRUE(Application::isTerminating()) << round;
        EXPECT_EQ(env.dialogs.messages(), QStringList{UpdaterMissing + why}) << round;
        // Each round fetches the updater again, and the fetched one replaces the rejected file.
        EXPECT_EQ(env.updaterRequests, round);
        EXPECT_EQ(env.readFile(QStringLiteral("Update.exe")), env.servedUpdater()) << round;
    }
}

// Another process replaces the updater between its check and its start: what starts is still what was checked.
TEST_F(StartupCheckTest, AnUpdaterReplacedAfterTheCheckIsNotWhatStarts)
{
    const QByteArray checked = env.signing.signedProgram(SigningFixtures::Signer::Publisher);
    env.writeFile(QStringLiteral("Update.exe"), checked);
    // The file is overwritten after the signature check but before the start. What starts must
    // still be the checked bytes in the private copy.
    env.beforeLaunch = [this] { env.writeFile(QStringLiteral("Update.exe"), QByteArray("MZ hostile program")); };
    env.setPage(QStringLiteral("2.80"), QStringLiteral("arg"));
    EXPECT_EQ(runCheck(), QString());
    EXPECT_TRUE(Application::isTerminating());
    ASSERT_EQ(env.launched.size(), 2);
    EXPECT_EQ(env.launchedBytes, checked);
    expectPrivateCopy(env.launched[0]);
}

// The runtime archive may add and overwrite the runtime's files, never a file of the installation itself: one such
// entry refuses the whole archive, under any name Windows would open that file by.
TEST_F(StartupCheckTest, ARuntimeArchiveReplacingAnInstallationFileIsRefusedWhole)
{
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // Variants include case, trailing dots and spaces, a dotless ı, the Temp folder in several
    // spellings, a short name, and this program's own file name.
    const QString hostile[] = {
        QStringLiteral("setup.ini"),
        QStringLiteral("SETUP.INI"),
        QStringLiteral("setup.ini."),
        QStringLiteral("setup.ini "),
        QStringLiteral("Setup.Ini. ."),
        QStringLiteral("setup.ını"), // NTFS upper-cases the dotless i to I
        QStringLiteral("Login.ini"),
        QStringLiteral("LOGIN.INI"),
        QStringLiteral("Update.exe"),
        QStringLiteral("update.EXE"),
        QStringLiteral("Update.exe."),
        QStringLiteral("Test.tn"),
        QStringLiteral("Temp/x.jpg"),
        QStringLiteral("temp/x"),
        QStringLiteral("TEMP./x"),
        QStringLiteral("Temp /x"),
        QStringLiteral("Temp/"),
        QStringLiteral("qt.conf"),
        QStringLiteral("UPDATE~1.EXE"), // a short name may stand for any file
        program,
        program.toUpper(),
        program + QStringLiteral(" "),
    };
    // A snapshot of setup.ini to prove that no round changes it.
    const QByteArray settings = env.readFile(QStringLiteral("setup.ini"));
    for (const QString& name : hostile) {
        connection.close();
        // cef.zip is removed so that each round downloads its own archive.
        QFile::remove(env.folder.file(QStringLiteral("cef.zip")));
        // Two ordinary entries plus one bad name; a name ending in '/' is a folder entry with no
        // content.
        env.setRuntime({{QStringLiteral("cef.pak"), QByteArray("p")},
                        {QStringLiteral("locales/tr.pak"), QByteArray("tr")},
                        {name, name.endsWith(u'/') ? QByteArray() : QByteArray("hostile")}});
        const QString failure = runCheck();
        // The failure quotes the bad name and ends with the fixed refusal text.
        EXPECT_TRUE(failure.contains(QStringLiteral("\"%1\"").arg(name))) << failure.toStdString();
        EXPECT_TRUE(failure.endsWith(QStringLiteral("arşiv açılmadı."))) << failure.toStdString();
        // Even the ordinary entries are missing, so no entry was extracted before the refusal.
        // cef.zip stays and the notice stays up.
        EXPECT_FALSE(env.exists(QStringLiteral("cef.pak"))) << name.toStdString();
        EXPECT_FALSE(env.exists(QStringLiteral("locales"))) << name.toStdString();
        EXPECT_FALSE(env.exists(QStringLiteral("Temp"))) << name.toStdString();
        EXPECT_TRUE(env.exists(QStringLiteral("cef.zip"))) << name.toStdString();
        EXPECT_TRUE(noticeVisible) << name.toStdString();
        EXPECT_EQ(env.readFile(QStringLiteral("setup.ini")), settings) << name.toStdString();
        // Update.exe is still the updater fetched earlier in the check.
        EXPECT_EQ(env.readFile(QStringLiteral("Update.exe")), env.servedUpdater()) << name.toStdString();
    }

    // Names that only resemble them are the runtime's; a runtime file already there is overwritten.
    connection.close();
    ASSERT_TRUE(QDir(env.folder.path()).mkpath(QStringLiteral("locales")));
    // An old runtime file, to prove that extraction overwrites it.
    env.writeFile(QStringLiteral("locales/tr.pak"), "old");
    // Names that only resemble installation files, or that sit below a runtime folder, are
    // extracted as ordinary runtime files.
    env.setRuntime({{QStringLiteral("cef.pak"), QByteArray("p")},
                    {QStringLiteral("locales/tr.pak"), QByteArray("tr")},
                    {QStringLiteral("locales/setup.ini"), QByteArray("runtime's own")},
                    {QStringLiteral("setup.ini.bak"), QByteArray("b")},
                    {QStringLiteral("Temporary/x"), QByteArray("t")},
                    {QStringLiteral("Update.exe.sig"), QByteArray("s")}});
    EXPECT_EQ(runCheck(), QString());
    EXPECT_EQ(env.readFile(QStringLiteral("locales/tr.pak")), QByteArray("tr"));
    EXPECT_EQ(env.readFile(QStringLiteral("locales/setup.ini")), QByteArray("runtime's own"));
    EXPECT_EQ(env.readFile(QStringLiteral("Temporary/x")), QByteArray("t"));
    EXPECT_FALSE(env.exists(QStringLiteral("cef.zip")));
    EXPECT_EQ(env.readFile(QStringLiteral("setup.ini")), settings);
}

TEST_F(StartupCheckTest, ABrokenVersionLineEndsWithAMessageAfterTheRestOfTheCheck)
{
    struct Case {
        std::string page;
        bool updaterPresent;
        const char* mustContain;
    };
    // The version line is missing, is not a number ("iki"), or is newer (2.9) with no argument
    // line after it.
    const Case cases[] = {
        {StartupFixture::pageOf(StartupFixture::connectionLines()), false, "sürüm bilgisi yok"},
        {StartupFixture::pageOf(StartupFixture::connectionLines() << QStringLiteral("iki")), false,
         "\"iki\") bir sayı değil"},
        {StartupFixture::pageOf(StartupFixture::connectionLines() << QStringLiteral("2.9")), true, "parametresi yok"},
    };
    for (const Case& c : cases) {
        Application::resetTermination();
        env.dialogs.shown.clear();
        connection.close();
        env.setPageText(c.page);
        QFile::remove(env.folder.file(QStringLiteral("Update.exe")));
        if (c.updaterPresent)
            env.writeFile(QStringLiteral("Update.exe"), env.signing.signedProgram(SigningFixtures::Signer::Publisher));
        EXPECT_EQ(runCheck(), QString());
        EXPECT_TRUE(Application::isTerminating());
        ASSERT_EQ(env.dialogs.messages().size(), 1);
        EXPECT_NE(env.dialogs.messages().front().indexOf(QString::fromUtf8(c.mustContain)), -1)
            << env.dialogs.messages().front().toStdString();
        EXPECT_TRUE(env.launched.isEmpty());
        // Update.exe and cef.pak exist, so the rest of the check ran before the message was shown.
        EXPECT_TRUE(env.exists(QStringLiteral("Update.exe"))); // the rest of the check ran
        EXPECT_TRUE(env.exists(QStringLiteral("cef.pak")));
    }
}

TEST_F(StartupCheckTest, AShortPageOrAFailingConnectionStopsTheCheck)
{
    for (const QStringList& page :
         {QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
          QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}}) {
        env.setPageText(StartupFixture::pageOf(page));
        // Three or four lines are too few. The text gives the count, and the connection is never
        // configured.
        EXPECT_NE(runCheck().indexOf(QStringLiteral("sayfada %1 satır var").arg(page.size())), -1);
        EXPECT_FALSE(connection.isConfigured());
    }

    QStringList lines = StartupFixture::connectionLines();
    // The database path points into a folder that does not exist, so opening fails.
    lines[1] = QStringLiteral("sqlite:yok/erp.db");
    env.setPageText(StartupFixture::pageOf(lines << QStringLiteral("2.74")));
    const QString error = runCheck();
    EXPECT_FALSE(error.isEmpty());
    // The error text must not contain the database password. No caption and no download follow,
    // because the connection is opened first.
    EXPECT_EQ(error.indexOf(StartupFixture::databasePassword()), -1);
    EXPECT_TRUE(captions.isEmpty());
    EXPECT_FALSE(env.exists(QStringLiteral("Update.exe")));
    EXPECT_FALSE(env.exists(QStringLiteral("cef.pak")));
}

// The installation's [Database] keys reach the connection the check opens: a CA file named there and missing
// is reported before the server is asked (FreeTDS, the driver that reads it, named as on every system).
TEST_F(StartupCheckTest, TheInstallationsDatabaseKeysReachTheConnection)
{
    QStringList lines = StartupFixture::connectionLines();
    lines[1] = QStringLiteral("127.0.0.1,%1").arg(refusedPort());
    env.setPageText(StartupFixture::pageOf(lines << QStringLiteral("2.74")));
    const QByteArray setup = env.readFile(QStringLiteral("setup.ini"));
    // CaFile is relative, and the error must name it as an absolute native path inside the program
    // folder.
    env.writeFile(QStringLiteral("setup.ini"),
                  setup + "[Database]\nDriver=FreeTDS\nEncryption=request\nCaFile=sql-ca.pem\n");
    const QString error = runCheck();
    EXPECT_NE(error.indexOf(QDir::toNativeSeparators(env.folder.file(QStringLiteral("sql-ca.pem")))), -1)
        << error.toStdString();
    EXPECT_FALSE(connection.isOpen());
    EXPECT_TRUE(captions.isEmpty());
}

TEST_F(StartupCheckTest, AnUnwritableFolderIsReportedAndTheCheckGoesOn)
{
    // A folder named Test.tn makes the write fail whoever runs the test.
    ASSERT_TRUE(QDir(env.folder.path()).mkdir(QStringLiteral("Test.tn")));
    EXPECT_EQ(runCheck(), QString());
    EXPECT_EQ(env.dialogs.messages(), QStringList{QStringLiteral("Lütfen uygulamayı yönetici olarak çalıştırın")});
    EXPECT_TRUE(env.exists(QStringLiteral("Update.exe")));
}

TEST_F(StartupCheckTest, EitherRuntimeFileAloneStartsNoDownload)
{
    for (const QString& marker : {QStringLiteral("cef.pak"), QStringLiteral("libcef.dll")}) {
        connection.close();
        QFile::remove(env.folder.file(QStringLiteral("cef.pak")));
        QFile::remove(env.folder.file(QStringLiteral("libcef.dll")));
        // Either marker alone counts as the runtime being present: no request and no notice
        // events.
        env.writeFile(marker, "x");
        EXPECT_EQ(runCheck(), QString());
        EXPECT_EQ(env.runtimeRequests, 0) << marker.toStdString();
        EXPECT_TRUE(events.isEmpty());
    }
}

TEST_F(StartupCheckTest, AChunkedRuntimeDownloadShowsNoProgress)
{
    {
        std::lock_guard lock(env.mutex);
        // A chunked reply carries no length, so no progress is reported, yet libcef.dll is still
        // extracted.
        env.runtimeChunked = true;
    }
    EXPECT_EQ(runCheck(), QString());
    EXPECT_EQ(env.runtimeRequests, 1);
    EXPECT_TRUE(positions.empty());
    EXPECT_EQ(env.readFile(QStringLiteral("libcef.dll")), QByteArray("dll"));
}

TEST_F(StartupCheckTest, ProgressPositionUses64BitArithmetic)
{
    struct Case {
        qint64 received, length;
        bool chunked;
        std::optional<int> position;
    };
    // Position is received*100/length, truncated: 199/200 gives 99. 3000000000*100 needs 64 bits;
    // divided by 4000000000 it gives 75. A length of 0 or less, or a chunked reply, gives no
    // position.
    const Case cases[] = {{0, 200, false, 0},
                          {199, 200, false, 99},
                          {200, 200, false, 100},
                          {50, 0, false, std::nullopt},
                          {50, -1, false, std::nullopt},
                          {50, 200, true, std::nullopt},
                          {3000000000LL, 4000000000LL, false, 75}};
    for (const Case& c : cases) {
        Http::Progress p;
        p.received = c.received;
        p.contentLength = c.length;
        p.chunked = c.chunked;
        EXPECT_EQ(RuntimeDownload::position(p), c.position) << c.received << "/" << c.length;
    }
}

TEST_F(StartupCheckTest, DownloadFailuresStopTheCheckWithTheClientsText)
{
    // A runtime archive that would write outside the folder: refused, nothing extracted, notice stays.
    env.setRuntime({{QStringLiteral("cef.pak"), QByteArray("p")}, {QStringLiteral("../evil.dll"), QByteArray("e")}});
    EXPECT_NE(runCheck().indexOf(QStringLiteral("arşiv açılmadı")), -1);
    EXPECT_FALSE(env.exists(QStringLiteral("cef.pak")));
    EXPECT_TRUE(env.exists(QStringLiteral("cef.zip")));
    EXPECT_TRUE(noticeVisible);

    // The updater missing on the server: what and why in Turkish, and no runtime download is tried.
    connection.close();
    QFile::remove(env.folder.file(QStringLiteral("Update.exe")));
    {
        std::lock_guard lock(env.mutex);
        // The server answers 404 for the updater. The text starts with the fixed prefix and ends
        // with the address tail and the reason.
        env.updaterStatus = 404;
    }
    const int before = env.runtimeRequests;
    const QString failure = runCheck();
    EXPECT_TRUE(failure.startsWith(QStringLiteral("Güncelleştirme programı indirilemedi: ")));
    EXPECT_TRUE(failure.endsWith(QStringLiteral("/Update.exe — dosya sunucuda bulunamadı (HTTP 404).")))
        << failure.toStdString();
    // The runtime is not requested, so the updater is fetched before the runtime, and no
    // Update.exe file is left behind.
    EXPECT_EQ(env.runtimeRequests, before);
    EXPECT_FALSE(env.exists(QStringLiteral("Update.exe")));
}

} // namespace

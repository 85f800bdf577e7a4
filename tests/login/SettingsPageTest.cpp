/*
 * Tests the settings page that the login window reads at start, in three parts. parse removes
 * lowercase <br> and splits at CRLF, LF or CR. fetch builds the address from InstallSettings,
 * refuses plain http to other hosts unless allowed, and checks https against the installation's CA
 * file. The TLoginForm tests drive the window through construction and FormActivate against a
 * StartupFixture, which serves the page and runtime files and counts the requests and the dialogs
 * shown.
 */
#include "login/SettingsPage.h"

#include "app/TB2BMain.h"
#include "data/TDM.h"
#include "login/TLoginForm.h"
#include "platform/Http.h"
#include "platform/InstallSettings.h"
#include "platform/MachineId.h"
#include "tests/login/StartupFixture.h"
#include "tests/platform/SelfSignedCertificate.h"
#include "tests/support/ErpFixture.h"
#include "toolkit/Dialogs.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QTemporaryDir>
#include <thread>

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace {

TEST(SettingsPage, RemovesBrAndSplitsAtEveryKindOfLineBreak)
{
    struct Case {
        const char* body;
        QStringList lines;
    };
    // Only lowercase "<br>" is removed; "<BR>" and "<Br>" stay in the text. "<br><br>" between a
    // and b joins them into "ab". Empty lines are kept, but one final empty piece is dropped:
    // "a\r\n\r\nb\n\n" gives a, empty, b, empty. An empty body and a lone "<br>" both give no
    // lines.
    const Case cases[] = {
        {"a<br>\r\nb<br>\r\nc<br>\r\n", {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        {"a\r\nb\r\nc", {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        {"a\nb<br>\nc\n", {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        {"a\rb\rc", {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        {"a<br><br>b", {QStringLiteral("ab")}},
        {"a<BR>\r\nb<Br>", {QStringLiteral("a<BR>"), QStringLiteral("b<Br>")}},
        {"a\r\n\r\nb\n\n", {QStringLiteral("a"), QString(), QStringLiteral("b"), QString()}},
        {"", {}},
        {"<br>", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SettingsPage::parse(QByteArray(c.body)), c.lines) << c.body;
}

TEST(SettingsPage, AnUpperCaseTagStopsDecodingOfItsLine)
{
    const QString line = EncodeText64(QStringLiteral("SQLSRV01"));
    // The first line keeps its "<BR>" while the second loses its "<br>". Decoding the first still
    // yields SQLSRV01, so decoding ends at the tag.
    const QStringList lines =
        SettingsPage::parse((line + QStringLiteral("<BR>\r\n") + line + QStringLiteral("<br>")).toUtf8());
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(DecodeText64(lines.at(0)), QStringLiteral("SQLSRV01"));
    EXPECT_EQ(lines.at(1), line);
}

TEST(SettingsPage, FetchesThePageNamedInTheInstallation)
{
    StartupFixture env;
    const QStringList lines = SettingsPage::fetch(InstallSettings::load());
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(DecodeText64(lines.at(1)), QStringLiteral("sqlite:erp.db"));
    EXPECT_EQ(DecodeText64(lines.at(5)), QStringLiteral("2.74"));
    EXPECT_EQ(lines.at(6), QString());

    InstallSettings wrong = InstallSettings::load();
    wrong.settingsPageName = QStringLiteral("YanlisSayfa1");
    // A page name the server does not have surfaces as Http::Error.
    EXPECT_THROW(SettingsPage::fetch(wrong), Http::Error);
}

// The page carries the database login: plain http only to this computer, unless the installation allows it.
TEST(SettingsPage, PlainHttpToAnotherComputerIsRefusedUnlessTheInstallationAllowsIt)
{
    StartupFixture env;
    const QString port = QString::number(env.loopback.port());
    struct Case {
        QString baseUrl;
        bool allowPlainHttp;
        bool refused;
    };
    // Loopback by address and by the name localhost pass. Other hosts are refused, including names
    // that merely begin with a loopback spelling. With allowPlainHttp set, the unresolvable name
    // fails for another reason, so it is not counted as refused.
    const Case cases[] = {
        {QStringLiteral("http://127.0.0.1:") + port, false, false},
        {QStringLiteral("http://localhost:") + port, false, false},
        {QStringLiteral("http://sql.tarvik.invalid"), false, true},
        {QStringLiteral("http://10.0.0.5:8080"), false, true},
        {QStringLiteral("http://127.0.0.1.tarvik.invalid"), false, true},
        {QStringLiteral("http://localhost.tarvik.invalid"), false, true},
        {QStringLiteral("http://sql.tarvik.invalid"), true, false}, // asked, and the name is not found
    };
    for (const Case& c : cases) {
        InstallSettings settings = InstallSettings::load();
        settings.updaterBaseUrl = c.baseUrl;
        settings.allowPlainHttp = c.allowPlainHttp;
        QString failure;
        try {
            EXPECT_EQ(SettingsPage::fetch(settings).size(), 7) << c.baseUrl.toStdString();
        } catch (const Http::Error& e) {
            failure = e.text();
        }
        // A refusal is recognised by the key name in the text, which separates it from a failed
        // name lookup.
        const bool refused = failure.contains(QStringLiteral("AllowPlainHttp"));
        EXPECT_EQ(refused, c.refused) << c.baseUrl.toStdString() << ": " << failure.toStdString();
        if (c.refused) {
            // The full refusal text names the address as base URL + "/cnn/" + page name + ".html".
            EXPECT_EQ(failure.toStdString(),
                      (QStringLiteral("Ayar sayfasına ulaşılamadı: ") + c.baseUrl + QStringLiteral("/cnn/")
                       + StartupFixture::pageName()
                       + QStringLiteral(".html — ayar sayfası veritabanı bağlantı bilgilerini taşıdığı için şifresiz "
                                        "(http) adresten alınmaz. setup.ini dosyasındaki UpdaterBaseUrl adresini "
                                        "https ile yazın ya da [Updater] bölümüne AllowPlainHttp=1 ekleyin."))
                          .toStdString());
        }
    }
}

// A private vendor server over https: trusted through the installation's VendorCaFile, not otherwise.
TEST(SettingsPage, HttpsIsCheckedAgainstTheInstallationsVendorAuthorities)
{
    StartupFixture env;
    QTemporaryDir dir;
    const QString cert = dir.filePath(QStringLiteral("vendor.pem"));
    const QString key = dir.filePath(QStringLiteral("vendor.key"));
    // The self-signed certificate serves both as the server's certificate and, copied below, as
    // the vendor CA file.
    ASSERT_TRUE(makeSelfSignedCertificate(cert, key));

    httplib::SSLServer server(QFile::encodeName(cert).constData(), QFile::encodeName(key).constData());
    // This page has one line fewer than the fixture's own page: the connection lines plus version
    // 2.74, six lines in all.
    const std::string page = StartupFixture::pageOf(StartupFixture::connectionLines() << QStringLiteral("2.74"));
    server.Get("/cnn/" + StartupFixture::pageName().toStdString() + ".html",
               [&](const httplib::Request&, httplib::Response& res) { res.set_content(page, "text/html"); });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    // Waiting until the server runs keeps the first fetch from racing its start.
    waitUntilRunning(server);

    const QString base = QStringLiteral("https://127.0.0.1:%1").arg(port);
    const QByteArray updater = "[Updater]\nUpdaterBaseUrl=" + base.toUtf8()
                               + "\nSettingsPageName=" + StartupFixture::pageName().toUtf8() + "\nUpdaterPublisher=y\n";
    QString untrusted;
    env.writeFile(QStringLiteral("setup.ini"), updater);
    try {
        // With no VendorCaFile, the self-signed certificate is not accepted, and the fetch fails
        // with the text checked below.
        SettingsPage::fetch(InstallSettings::load());
    } catch (const Failure& e) {
        untrusted = e.text();
    }
    QStringList lines;
    // The copy goes into the program folder, and VendorCaFile names it by a relative path.
    QFile::copy(cert, env.folder.file(QStringLiteral("vendor-ca.pem")));
    env.writeFile(QStringLiteral("setup.ini"), updater + "VendorCaFile=vendor-ca.pem\n");
    try {
        lines = SettingsPage::fetch(InstallSettings::load());
    } catch (const Failure& e) {
        ADD_FAILURE() << e.what();
    }
    QString unreadable;
    // A named CA file that is missing must fail with a text that names the file and the key it
    // came from.
    env.writeFile(QStringLiteral("setup.ini"), updater + "VendorCaFile=missing-ca.pem\n");
    try {
        SettingsPage::fetch(InstallSettings::load());
    } catch (const Failure& e) {
        unreadable = e.text();
    }
    // The extra CA setting in Http is process-wide and is cleared so it cannot reach later tests.
    Http::setExtraCaCertificates(QString());
    server.stop();
    // The server is stopped and joined before any ASSERT below can leave the test early.
    thread.join();

    EXPECT_NE(untrusted.indexOf(QStringLiteral("güvenli bağlantı kurulamadı")), -1) << untrusted.toStdString();
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(DecodeText64(lines.at(3)), StartupFixture::databasePassword());
    EXPECT_NE(unreadable.indexOf(QStringLiteral("missing-ca.pem (setup.ini, [Updater] VendorCaFile)")), -1)
        << unreadable.toStdString();
}

// The login window: the page at creation, the check at first activation, the captions, the notice.
TEST(LoginWindowStartup, FetchesAtCreationAndChecksOnceAtFirstActivation)
{
    StartupFixture env;
    DM = new TDM();
    B2BMain = new TB2BMain();
    const QString appTitle = Dialogs::applicationTitle();
    {
        TLoginForm form;
        // Constructing the form already fetched the page, and the notice starts hidden.
        EXPECT_EQ(form.SettingsLines.size(), 7);
        EXPECT_FALSE(form.downloadNotice()->isVisibleTo(&form));
        EXPECT_EQ(form.downloadNotice()->text(), QStringLiteral("Gerekli Dosyalar İndiriyor. Lütfen Bekleyiniz..."));

        // The first activation runs the start-up check: the connection opens, and the captions are
        // set from version 2.74, formatted with three significant digits in the current locale.
        form.FormActivate();
        EXPECT_TRUE(DM->VelmData->isOpen());
        const QString caption = QStringLiteral("Tarvik Oto B2B v") + QLocale().toString(2.74, 'g', 3);
        EXPECT_EQ(form.windowTitle(), caption);
        EXPECT_EQ(B2BMain->windowTitle(), caption);
        EXPECT_EQ(Dialogs::applicationTitle(), caption);
        // Titles stand as given: the platform appends the application's display name when one is set.
        EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
        EXPECT_TRUE(env.exists(QStringLiteral("libcef.dll")));
        EXPECT_FALSE(form.downloadNotice()->isVisibleTo(&form));
        EXPECT_FALSE(form.downloadProgress()->isVisibleTo(&form));
        // The bar ends at 100 even though it is hidden again.
        EXPECT_EQ(form.downloadProgress()->value(), 100);

        form.FormActivate(); // once per run
        // The second activation fetches nothing and shows no dialog.
        EXPECT_EQ(env.runtimeRequests, 1);
        EXPECT_TRUE(env.dialogs.shown.isEmpty());
    }
    // Deleted in reverse order of creation, and the saved title is restored for later tests.
    delete B2BMain;
    B2BMain = nullptr;
    delete DM;
    DM = nullptr;
    Dialogs::setApplicationTitle(appTitle);
}

// Enter pressed in the password box while the start-up check downloads starts no login inside the check, with
// the current version (the controls come back afterwards) or a newer one (the program ends: they stay off).
TEST(LoginWindowStartup, KeysTypedDuringTheCheckStartNoLogin)
{
    for (const bool newer : {false, true}) {
        SCOPED_TRACE(newer ? "newer version" : "current version");
        StartupFixture env;
        ErpFixture erp;
        // The page's database line names sqlite:erp.db in the program folder, so the fixture's
        // database is copied there.
        QFile::remove(env.folder.file(QStringLiteral("erp.db")));
        ASSERT_TRUE(QFile::copy(erp.path(), env.folder.file(QStringLiteral("erp.db"))));
        if (newer) {
            // Version 2.75 with argument "-x", plus the served updater in the folder, makes the
            // check start the updater and end the program.
            env.setPage(QStringLiteral("2.75"), QStringLiteral("-x"));
            env.writeFile(QStringLiteral("Update.exe"), env.servedUpdater());
        }
        // A fixed machine id means a login, if one happened, would write a row; it is cleared
        // again at the end of the round.
        MachineId::setOverride(QStringLiteral("BFEBFBFF000906EA"));
        DM = new TDM();
        B2BMain = new TB2BMain();
        const QString appTitle = Dialogs::applicationTitle();
        {
            TLoginForm form;
            form.codeBox()->setText(QString::fromUtf8(ErpFixture::dealer(0).code));
            form.passwordBox()->setText(QString::fromUtf8(ErpFixture::dealer(0).password));
            bool enabledDuringCheck = true;
            QLineEdit* password = form.passwordBox();
            // The keys reach the window from its own thread while the download waits for them.
            std::promise<void> typed;
            // The hook runs while the runtime download is in progress. It queues the key presses
            // to the window's thread, then blocks on the promise for up to 30 seconds, so the keys
            // arrive during the download.
            env.duringRuntimeDownload = [&] {
                QMetaObject::invokeMethod(
                    qApp,
                    [&] {
                        // Records whether either box was enabled at the moment the keys came.
                        enabledDuringCheck = form.codeBox()->isEnabled() || password->isEnabled();
                        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                        // Return in the password box is what would start a login; Escape is sent
                        // to the form itself.
                        QCoreApplication::sendEvent(password, &enter);
                        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                        QCoreApplication::sendEvent(&form, &escape);
                        typed.set_value();
                    },
                    Qt::QueuedConnection);
                typed.get_future().wait_for(std::chrono::seconds(30));
            };
            form.FormActivate();
            // Drains what is still queued before the results are read.
            QCoreApplication::processEvents();
            EXPECT_EQ(env.runtimeRequests, 1);
            EXPECT_FALSE(enabledDuringCheck);
            // No accepted dialog, no user row and no message means the keys started no login. Only
            // the newer case ends the program and leaves the boxes disabled.
            EXPECT_NE(form.result(), int(QDialog::Accepted));
            EXPECT_EQ(erp.scalar(QStringLiteral("SELECT COUNT(*) FROM KRV_B2BUSERS")).toInt(), 0);
            EXPECT_TRUE(env.dialogs.shown.isEmpty()) << "no login message and no exit question";
            EXPECT_EQ(Application::isTerminating(), newer);
            EXPECT_EQ(form.codeBox()->isEnabled(), !newer);
            EXPECT_EQ(password->isEnabled(), !newer);
        }
        delete B2BMain;
        B2BMain = nullptr;
        delete DM;
        DM = nullptr;
        MachineId::setOverride(QString());
        Dialogs::setApplicationTitle(appTitle);
    }
}

TEST(LoginWindowStartup, AnUnreachablePageIsReportedAndTheWindowStillOpens)
{
    StartupFixture env;
    // Without setup.ini the constructor reports one error and keeps no lines, yet the form is
    // still built.
    QFile::remove(env.folder.file(QStringLiteral("setup.ini")));
    {
        TLoginForm form;
        EXPECT_TRUE(form.SettingsLines.isEmpty());
        ASSERT_EQ(env.dialogs.errors().size(), 1);
        EXPECT_NE(env.dialogs.errors().front().indexOf(QStringLiteral("setup.ini dosyası bulunamadı")), -1);
    }
    // A port that refuses connections; the error names the full page address and the refusal.
    const int port = refusedPort();
    env.writeFile(
        QStringLiteral("setup.ini"),
        QStringLiteral("[Updater]\nUpdaterBaseUrl=http://127.0.0.1:%1\nSettingsPageName=x\nUpdaterPublisher=y\n")
            .arg(port)
            .toUtf8());
    {
        TLoginForm form;
        EXPECT_TRUE(form.SettingsLines.isEmpty());
        // Errors accumulate in env.dialogs across both forms, so this is the second one.
        ASSERT_EQ(env.dialogs.errors().size(), 2);
        EXPECT_EQ(
            env.dialogs.errors().back().toStdString(),
            QStringLiteral("Ayar sayfasına ulaşılamadı: http://127.0.0.1:%1/cnn/x.html — sunucu bağlantıyı reddetti.")
                .arg(port)
                .toStdString());
    }
}

} // namespace

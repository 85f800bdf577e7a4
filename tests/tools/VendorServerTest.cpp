// The loopback vendor server: serves the files below its folder, nothing outside it, on 127.0.0.1.
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Outcome of one request: status 0 means no HTTP response arrived, as after a refused TLS
// handshake or the timeout.
struct Reply {
    int status = 0;
    QByteArray body;
};

// Performs a blocking GET by spinning a local event loop until the reply finishes or ten seconds
// pass. With caFile set, its certificates are added to the default trusted roots for this request
// only.
Reply get(const QString& url, const QString& caFile = QString())
{
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(url)};
    // Redirects come back with their own status rather than being followed, so a redirect cannot
    // end in a 200 from somewhere else.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (!caFile.isEmpty()) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(QSslCertificate::fromPath(caFile));
        request.setSslConfiguration(tls);
    }
    QNetworkReply* reply = manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    Reply r{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
    delete reply;
    return r;
}

TEST(VendorServer, ServesTheFilesBelowItsFolderOnLoopback)
{
    // The served root sits inside outer, so secret.txt lies one level above it, just outside.
    QTemporaryDir outer;
    QDir(outer.path()).mkpath(QStringLiteral("root/cnn"));
    const QString root = outer.filePath(QStringLiteral("root"));
    QFile page(root + QStringLiteral("/cnn/ABCDEFGHIJKL.html"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("line0<br>\r\nline1<br>\r\n");
    page.close();
    QFile secret(outer.filePath(QStringLiteral("secret.txt")));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("outside");
    secret.close();

    QProcess server;
    // VENDOR_SERVER is a compile-time path. Port 0 lets the system pick a free port, and the
    // server's first stdout line, its base URL, is read next.
    server.start(QStringLiteral(VENDOR_SERVER),
                 {QStringLiteral("--root"), root, QStringLiteral("--port"), QStringLiteral("0")});
    ASSERT_TRUE(server.waitForStarted(5000));
    ASSERT_TRUE(server.waitForReadyRead(5000));
    const QString base = QString::fromLatin1(server.readLine()).trimmed();
    EXPECT_TRUE(base.startsWith(QStringLiteral("http://127.0.0.1:"))) << base.toStdString();

    const Reply ok = get(base + QStringLiteral("/cnn/ABCDEFGHIJKL.html"));
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.body, QByteArray("line0<br>\r\nline1<br>\r\n"));
    EXPECT_EQ(get(base + QStringLiteral("/cnn/missing.html")).status, 404);
    // %2e%2e is an encoded "..", which would reach past root if the server decoded it before
    // resolving the path. Any status but 200, with no secret content, passes.
    const Reply climb = get(base + QStringLiteral("/%2e%2e/secret.txt"));
    EXPECT_NE(climb.status, 200);
    EXPECT_FALSE(climb.body.contains("outside"));

    server.terminate();
    EXPECT_TRUE(server.waitForFinished(5000));
}

// The demo's vendor server: https with the certificate the demo's own authority issued (demo-folder.sh), which a
// client trusting that authority accepts for 127.0.0.1 and localhost, and a client without it refuses.
TEST(VendorServer, ServesHttpsWithTheDemoAuthoritysCertificate)
{
    QTemporaryDir outer;
    QDir(outer.path()).mkpath(QStringLiteral("root/cnn"));
    QFile page(outer.filePath(QStringLiteral("root/cnn/ABCDEFGHIJKL.html")));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("line0<br>\r\n");
    page.close();

    const QString tls = outer.filePath(QStringLiteral("tls"));
    QProcess make;
    // Passing the script and target folder as $0 and $1 keeps them out of the command text, so
    // spaces or quotes in the paths need no escaping.
    make.start(QStringLiteral("bash"), {QStringLiteral("-c"), QStringLiteral(". \"$0\" && demo_certificates \"$1\""),
                                        QStringLiteral(DEMO_FOLDER_SH), tls});
    ASSERT_TRUE(make.waitForFinished(60000));
    ASSERT_EQ(make.exitCode(), 0) << make.readAllStandardError().toStdString();
    EXPECT_FALSE(QFile::exists(tls + QStringLiteral("/ca.key"))); // it can issue nothing more

    QProcess server;
    server.start(QStringLiteral(VENDOR_SERVER),
                 {QStringLiteral("--root"), outer.filePath(QStringLiteral("root")), QStringLiteral("--cert"),
                  tls + QStringLiteral("/server.pem"), QStringLiteral("--key"), tls + QStringLiteral("/server.key")});
    ASSERT_TRUE(server.waitForStarted(5000));
    ASSERT_TRUE(server.waitForReadyRead(5000));
    const QString base = QString::fromLatin1(server.readLine()).trimmed();
    // With --cert and --key given, the server reports an https base.
    ASSERT_TRUE(base.startsWith(QStringLiteral("https://127.0.0.1:"))) << base.toStdString();
    const QString path = QStringLiteral("/cnn/ABCDEFGHIJKL.html");
    const QString ca = tls + QStringLiteral("/ca.pem");

    const Reply trusted = get(base + path, ca);
    EXPECT_EQ(trusted.status, 200);
    EXPECT_EQ(trusted.body, QByteArray("line0<br>\r\n"));
    QString byName = base;
    // The same server reached by host name, which the certificate must also cover.
    byName.replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));
    EXPECT_EQ(get(byName + path, ca).status, 200);
    // Status 0 means the TLS handshake failed, so no HTTP status arrived.
    EXPECT_EQ(get(base + path).status, 0); // the system's roots do not know the demo's authority

    server.terminate();
    EXPECT_TRUE(server.waitForFinished(5000));
}

TEST(VendorServer, RefusesAMissingFolder)
{
    QProcess server;
    server.start(QStringLiteral(VENDOR_SERVER), {QStringLiteral("--root"), QStringLiteral("/no/such/folder")});
    // The server is expected to exit by itself, with a nonzero code and the bad path named on
    // stderr.
    ASSERT_TRUE(server.waitForFinished(5000));
    EXPECT_NE(server.exitCode(), 0);
    EXPECT_TRUE(server.readAllStandardError().contains("/no/such/folder"));
}

} // namespace

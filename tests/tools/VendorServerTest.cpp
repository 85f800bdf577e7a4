// The loopback vendor server: serves the files below its folder, nothing outside it, on 127.0.0.1.
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

struct Reply {
    int status = 0;
    QByteArray body;
};

Reply get(const QString& url)
{
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(url)};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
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
    const Reply climb = get(base + QStringLiteral("/%2e%2e/secret.txt"));
    EXPECT_NE(climb.status, 200);
    EXPECT_FALSE(climb.body.contains("outside"));

    server.terminate();
    EXPECT_TRUE(server.waitForFinished(5000));
}

TEST(VendorServer, RefusesAMissingFolder)
{
    QProcess server;
    server.start(QStringLiteral(VENDOR_SERVER), {QStringLiteral("--root"), QStringLiteral("/no/such/folder")});
    ASSERT_TRUE(server.waitForFinished(5000));
    EXPECT_NE(server.exitCode(), 0);
    EXPECT_TRUE(server.readAllStandardError().contains("/no/such/folder"));
}

} // namespace

/*
 * Exercises Http::get against a loopback httplib server started in SetUp, and separately against
 * an https server with a throw-away certificate. Each route serves one case: a plain page, a
 * redirect, a fixed-length and a chunked download of the same body, and a server error. Failures
 * are caught as Http::Error and compared by their Turkish text. Progress callbacks are recorded
 * and checked for length and chunking.
 */
#include "platform/Http.h"
#include "tests/platform/LoopbackServer.h"
#include "tests/platform/SelfSignedCertificate.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class HttpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The body mixes markup and a CRLF, so the test shows that Http::get returns the bytes
        // untouched.
        loopback.server.Get("/page.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("line0<br>\r\nline1", "text/html");
        });
        // A 302 is expected to surface as a failure, which shows that Http::get does not follow
        // redirects.
        loopback.server.Get(
            "/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/page.html", 302); });
        loopback.server.Get("/fixed", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(big, "application/octet-stream");
        });
        loopback.server.Get("/chunked", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream",
                                             [this](size_t offset, httplib::DataSink& sink) {
                                                 // Sends at most 64 KiB per call. For the
                                                 // 3,145,745-byte body that is 48 full pieces of
                                                 // 65,536 bytes and a last piece of 17, after which
                                                 // done() ends the stream.
                                                 const size_t n = std::min<size_t>(64 * 1024, big.size() - offset);
                                                 sink.write(big.data() + offset, n);
                                                 if (offset + n == big.size())
                                                     sink.done();
                                                 return true;
                                             });
        });
        loopback.server.Get("/error", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("boom", "text/plain");
        });
        loopback.start();
    }

    // 3 MiB plus 17 bytes, so the body is not a multiple of the chunk size and spans many progress
    // reports.
    std::string big = std::string(3 * 1024 * 1024 + 17, 'x');
    LoopbackServer loopback;
};

TEST_F(HttpTest, ReturnsTheBodyOfA200)
{
    EXPECT_EQ(Http::get(loopback.url(QStringLiteral("/page.html"))), QByteArray("line0<br>\r\nline1"));
}

// Every failure names the address and says why in Turkish; the client's English text never shows.
TEST_F(HttpTest, FailuresNameTheAddressAndTheReasonInTurkish)
{
    struct Case {
        QUrl url;
        QString reason;
    };
    // refusedPort binds a port and releases it, so connecting there is refused rather than timing
    // out.
    const QUrl refused(QStringLiteral("http://127.0.0.1:%1/page.html").arg(refusedPort()));
    const Case cases[] = {
        {loopback.url(QStringLiteral("/missing.html")), QStringLiteral("dosya sunucuda bulunamadı (HTTP 404)")},
        {loopback.url(QStringLiteral("/moved")), QStringLiteral("sunucu başka bir adrese yönlendirdi (HTTP 302)")},
        {loopback.url(QStringLiteral("/error")), QStringLiteral("sunucuda bir hata oluştu (HTTP 500)")},
        {refused, QStringLiteral("sunucu bağlantıyı reddetti")},
        {QUrl(QStringLiteral("http://bu-ad-yok.invalid/page.html")), QStringLiteral("sunucu adı bulunamadı")},
        {QUrl(QStringLiteral("not a url")), QStringLiteral("geçersiz adres")},
    };
    for (const Case& c : cases) {
        try {
            Http::get(c.url);
            ADD_FAILURE() << "no failure for " << c.url.toString().toStdString();
        } catch (const Http::Error& e) {
            // Expected text: the display form of the address, an em dash, the reason and a full
            // stop.
            EXPECT_EQ(e.text(), QStringLiteral("%1 — %2.").arg(c.url.toDisplayString(), c.reason));
        }
    }
}

// With Content-Length, every report carries the full length and chunked is false. With chunked
// transfer, chunked is true and only received is checked, ending at the full size.
TEST_F(HttpTest, ProgressKnowsTheLengthOnlyWithoutChunking)
{
    std::vector<Http::Progress> fixed;
    const QByteArray body =
        Http::get(loopback.url(QStringLiteral("/fixed")), [&](const Http::Progress& p) { fixed.push_back(p); });
    EXPECT_EQ(body.size(), qsizetype(big.size()));
    ASSERT_FALSE(fixed.empty());
    for (const Http::Progress& p : fixed) {
        EXPECT_FALSE(p.chunked);
        EXPECT_EQ(p.contentLength, qint64(big.size()));
    }
    EXPECT_EQ(fixed.back().received, qint64(big.size()));

    std::vector<Http::Progress> chunked;
    EXPECT_EQ(
        Http::get(loopback.url(QStringLiteral("/chunked")), [&](const Http::Progress& p) { chunked.push_back(p); })
            .size(),
        qsizetype(big.size()));
    ASSERT_FALSE(chunked.empty());
    for (const Http::Progress& p : chunked)
        EXPECT_TRUE(p.chunked);
    EXPECT_EQ(chunked.back().received, qint64(big.size()));
}

} // namespace

namespace {

// https is verified: a server whose certificate no trusted root vouches for fails; trusted, it works.
TEST(HttpsTest, VerifiesTheServerCertificate)
{
    QTemporaryDir dir;
    const QString cert = dir.filePath(QStringLiteral("server.pem"));
    const QString key = dir.filePath(QStringLiteral("server.key"));
    ASSERT_TRUE(makeSelfSignedCertificate(cert, key));

    httplib::SSLServer server(QFile::encodeName(cert).constData(), QFile::encodeName(key).constData());
    server.Get("/cnn/page.html",
               [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/html"); });
    const int port = server.bind_to_any_port("127.0.0.1");
    // The lambda holds server by reference, so the thread is joined before server leaves scope.
    std::thread thread([&] { server.listen_after_bind(); });
    waitUntilRunning(server);
    const QUrl url(QStringLiteral("https://127.0.0.1:%1/cnn/page.html").arg(port));

    QString failure;
    try {
        // Before the test certificate is trusted, the handshake must fail. The message is kept and
        // checked only after cleanup.
        Http::get(url);
    } catch (const Http::Error& e) {
        failure = QString::fromUtf8(e.what());
    }
    Http::setExtraCaCertificates(cert);
    QByteArray body;
    try {
        body = Http::get(url);
    } catch (const Http::Error& e) {
        ADD_FAILURE() << e.what();
    }
    // setExtraCaCertificates is a static setting, so it is cleared again before the server stops,
    // keeping later Http::get calls from trusting the test certificate.
    Http::setExtraCaCertificates(QString());
    server.stop();
    thread.join();

    EXPECT_NE(failure.indexOf(QStringLiteral("güvenli bağlantı kurulamadı")), -1) << failure.toStdString();
    EXPECT_EQ(body, QByteArray("ok"));
}

} // namespace

#include "platform/Http.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>

namespace Http {

namespace {

// A stalled transfer is given up after this long without any data.
constexpr int InactivityTimeoutMs = 60000;

QList<QSslCertificate>& extraCertificates()
{
    static QList<QSslCertificate> certificates;
    return certificates;
}

Progress progressOf(QNetworkReply* reply, qint64 received)
{
    Progress p;
    p.received = received;
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    p.contentLength = length.isValid() ? length.toLongLong() : -1;
    p.chunked =
        QString::fromLatin1(reply->rawHeader("Transfer-Encoding")).toLower().contains(QStringLiteral("chunked"));
    return p;
}

// The client's error in the dealer's words.
QString reasonOf(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError: return QStringLiteral("sunucu bağlantıyı reddetti");
    case QNetworkReply::RemoteHostClosedError: return QStringLiteral("sunucu bağlantıyı yanıt vermeden kapattı");
    case QNetworkReply::HostNotFoundError: return QStringLiteral("sunucu adı bulunamadı");
    case QNetworkReply::TimeoutError: return QStringLiteral("sunucu zamanında yanıt vermedi");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("güvenli bağlantı kurulamadı (sunucunun sertifikası doğrulanamadı)");
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError: return QStringLiteral("ağ bağlantısı yok");
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError: return QStringLiteral("ara sunucuya (proxy) ulaşılamadı");
    case QNetworkReply::ProtocolUnknownError: return QStringLiteral("adresin protokolü desteklenmiyor");
    default: return QStringLiteral("ağ hatası oluştu (kod %1)").arg(int(error));
    }
}

QString reasonOfStatus(int status)
{
    switch (status) {
    case 301:
    case 302:
    case 303:
    case 307:
    case 308: return QStringLiteral("sunucu başka bir adrese yönlendirdi (HTTP %1)").arg(status);
    case 401:
    case 403: return QStringLiteral("sunucu erişime izin vermedi (HTTP %1)").arg(status);
    case 404: return QStringLiteral("dosya sunucuda bulunamadı (HTTP 404)");
    default:
        if (status >= 500)
            return QStringLiteral("sunucuda bir hata oluştu (HTTP %1)").arg(status);
        return QStringLiteral("sunucu isteği geri çevirdi (HTTP %1)").arg(status);
    }
}

} // namespace

Error::Error(const QUrl& address, const QString& reason)
    : Failure(QStringLiteral("%1 — %2.").arg(address.toDisplayString(), reason))
{
}

int setExtraCaCertificates(const QString& pemFile)
{
    extraCertificates() = pemFile.isEmpty() ? QList<QSslCertificate>() : QSslCertificate::fromPath(pemFile);
    return int(extraCertificates().size());
}

bool isLoopback(const QUrl& url)
{
    const QString host = url.host();
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress address;
    return address.setAddress(host) && address.isLoopback();
}

QByteArray get(const QUrl& url, const ProgressHandler& onProgress)
{
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        throw Error(url, QStringLiteral("geçersiz adres"));

    QNetworkAccessManager client;
    client.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(InactivityTimeoutMs);
    if (!extraCertificates().isEmpty() && url.scheme() == QStringLiteral("https")) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(extraCertificates());
        request.setSslConfiguration(tls);
    }

    QNetworkReply* reply = client.get(request);
    if (onProgress) {
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                         [&, reply](qint64 received, qint64) { onProgress(progressOf(reply, received)); });
    }
    // Events are processed by hand rather than in a local QEventLoop: a request to end the program makes
    // every local loop return at once, and the transfer must still run to its end.
    // Under Wine the thread's wait for window messages at times misses the wake-up the network thread posts
    // with the reply's end, and sleeps on for ever; a short timer ends every wait, and each round delivers
    // what was queued.
    QTimer wake;
    wake.start(50);
    QEventLoop loop;
    while (!reply->isFinished())
        loop.processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents);

    std::unique_ptr<QNetworkReply> owned(reply);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::OperationCanceledError)
        throw Error(url, QStringLiteral("sunucu %1 saniye yanıt vermedi").arg(InactivityTimeoutMs / 1000));
    // A response with a status says more than the client's error for it.
    if (status != 0 && (status < 200 || status > 299))
        throw Error(url, reasonOfStatus(status));
    if (reply->error() != QNetworkReply::NoError)
        throw Error(url, reasonOf(reply->error()));
    return reply->readAll();
}

} // namespace Http

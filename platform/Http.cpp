#include "platform/Http.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>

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

} // namespace

void setExtraCaCertificates(const QString& pemFile)
{
    extraCertificates() = pemFile.isEmpty() ? QList<QSslCertificate>() : QSslCertificate::fromPath(pemFile);
}

QByteArray get(const QUrl& url, const ProgressHandler& onProgress)
{
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        throw Error(QStringLiteral("Geçersiz adres: %1").arg(url.toDisplayString()));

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
    QEventLoop loop;
    while (!reply->isFinished())
        loop.processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents);

    std::unique_ptr<QNetworkReply> owned(reply);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::OperationCanceledError)
        throw Error(QStringLiteral("Sunucu %1 saniye yanıt vermedi: %2")
                        .arg(InactivityTimeoutMs / 1000)
                        .arg(url.toDisplayString()));
    if (reply->error() != QNetworkReply::NoError)
        throw Error(reply->errorString());
    if (status < 200 || status > 299) {
        const QString reason =
            QString::fromLatin1(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray());
        throw Error(QStringLiteral("HTTP/1.1 %1 %2 (%3)").arg(status).arg(reason, url.toDisplayString()));
    }
    return reply->readAll();
}

} // namespace Http

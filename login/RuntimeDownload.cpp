#include "login/RuntimeDownload.h"

#include "platform/ProgramFolder.h"
#include "platform/Zip.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QUrl>
#include <stdexcept>

bool RuntimeDownload::needed()
{
    return !QFile::exists(ProgramFolder::filePath(QStringLiteral("cef.pak")))
           && !QFile::exists(ProgramFolder::filePath(QStringLiteral("libcef.dll")));
}

std::optional<int> RuntimeDownload::position(const Http::Progress& p)
{
    if (p.chunked || p.contentLength <= 0)
        return std::nullopt;
    return int(qint64(100) * p.received / p.contentLength);
}

void RuntimeDownload::run(const QString& baseUrl, const Ui& ui)
{
    ui.showNotice();
    QCoreApplication::processEvents();

    const QByteArray archive = Http::get(QUrl(baseUrl + QStringLiteral("/cef.zip")), [&](const Http::Progress& p) {
        if (const std::optional<int> at = position(p))
            ui.setProgress(*at);
    });

    const QString path = ProgramFolder::filePath(QStringLiteral("cef.zip"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(archive) != archive.size()
        || !file.flush())
        throw std::runtime_error(
            QStringLiteral("%1 yazılamadı: %2").arg(QDir::toNativeSeparators(path), file.errorString()).toStdString());
    file.close();
    Zip::extractAll(path, ProgramFolder::path());
    QFile::remove(path);
    ui.hideNotice();
}

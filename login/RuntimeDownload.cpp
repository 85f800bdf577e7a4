/*
 * Decides whether the browser runtime must be fetched. When it must, it downloads the archive from
 * the base address, writes it to the program's folder, extracts it there and deletes it. The
 * download's progress drives the login window's bar through position. Extraction asks
 * InstalledFiles::replaces about each entry against the installation's file list.
 */
#include "login/RuntimeDownload.h"

#include "platform/FileError.h"
#include "platform/Http.h"
#include "platform/InstallSettings.h"
#include "platform/InstalledFiles.h"
#include "platform/ProgramFolder.h"
#include "platform/Zip.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QUrl>
#include <stdexcept>

bool RuntimeDownload::needed()
{
    // Either marker file alone counts as an installed runtime.
    return !QFile::exists(ProgramFolder::filePath(QStringLiteral("cef.pak")))
           && !QFile::exists(ProgramFolder::filePath(QStringLiteral("libcef.dll")));
}

QStringList RuntimeDownload::installationFiles()
{
    return InstalledFiles::programAndLibraries()
           << InstallSettings::fileName() << QStringLiteral("Login.ini") << QStringLiteral("Update.exe")
           << QStringLiteral("Test.tn") << QStringLiteral("Temp") << QStringLiteral("qt.conf");
}

std::optional<int> RuntimeDownload::position(const Http::Progress& p)
{
    if (p.chunked || p.contentLength <= 0)
        return std::nullopt;
    // The product is taken in 64 bits before dividing: 30,000,000 of 40,000,000 bytes gives 75,
    // where 100 times the count in int would overflow past about 21 MB.
    return int(qint64(100) * p.received / p.contentLength);
}

void RuntimeDownload::run(const QString& baseUrl, const Ui& ui)
{
    ui.showNotice();
    // Lets the notice paint before the blocking download starts.
    QCoreApplication::processEvents();

    QByteArray archive;
    try {
        archive = Http::get(QUrl(baseUrl + QStringLiteral("/cef.zip")), [&](const Http::Progress& p) {
            if (const std::optional<int> at = position(p))
                ui.setProgress(*at);
        });
    } catch (const Http::Error& e) {
        throw Http::Error(QStringLiteral("Gerekli dosyalar indirilemedi: ") + e.text());
    }

    const QString path = ProgramFolder::filePath(QStringLiteral("cef.zip"));
    QFile file(path);
    // A failed open, a short write or a failed flush all raise Failure with the file's error text.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(archive) != archive.size()
        || !file.flush())
        throw Failure(FileError::cannotWrite(file));
    file.close();
    const QStringList installed = installationFiles();
    Zip::extractAll(path, ProgramFolder::path(),
                    [&installed](const QString& entry) { return InstalledFiles::replaces(entry, installed); });
    QFile::remove(path);
    ui.hideNotice();
}

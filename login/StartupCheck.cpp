#include "login/StartupCheck.h"

#include "app/Application.h"
#include "app/Program.h"
#include "data/Connection.h"
#include "platform/CodeSignature.h"
#include "platform/ComputerName.h"
#include "platform/FileError.h"
#include "platform/Http.h"
#include "platform/InstallSettings.h"
#include "platform/ProgramFolder.h"
#include "platform/Radix64.h"
#include "platform/Shell.h"
#include "toolkit/Dialogs.h"
#include "toolkit/NumberFormat.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>
#include <stdexcept>

namespace {

const QString UpdaterMissing =
    QStringLiteral("Güncelleştirme programı mevcut değil. Lütfen Tarvik Oto yetkilisi ile iletişime geçiniz.");

// Wraps the text in std::runtime_error and never returns.
[[noreturn]] void fail(const QString& text)
{
    throw std::runtime_error(text.toStdString());
}

// The page's end the program cannot go on from; the dealer is told why before the end.
void endWith(const QString& text)
{
    Dialogs::message(text, QString(), Dialogs::Icon::Error);
    // Shows the error first, since the end follows it.
    Application::terminate();
}

} // namespace

StartupCheck::StartupCheck(const QStringList& settingsLines, Connection& connection, Ui ui)
    : m_lines(settingsLines)
    , m_connection(connection)
    , m_ui(std::move(ui))
{
}

QString StartupCheck::caption()
{
    // The caption is a fixed name plus the program's version in its shortest decimal form.
    return QStringLiteral("Tarvik Oto B2B v") + NumberFormat::shortest(Program::Version);
}

void StartupCheck::run()
{
    // 1. Lines 0 to 4 carry the connection.
    if (m_lines.size() < 5)
        fail(QStringLiteral("Ayar sayfası eksik: bağlantı bilgileri için 5 satır gerekli, sayfada %1 satır var.")
                 .arg(m_lines.size()));
    QStringList decoded;
    for (int i = 0; i < 5; ++i)
        decoded << DecodeText64(m_lines.at(i));

    // 2.
    openConnection(decoded);
    // 3.
    if (m_ui.setCaptions)
        m_ui.setCaptions(caption());
    // 4. An end requested here still lets the files below be fetched.
    checkVersion();
    // 5.
    writeTest();
    // 6.
    downloadUpdater();
    // 7.
    QCoreApplication::processEvents();
    // 8.
    if (RuntimeDownload::needed())
        RuntimeDownload::run(InstallSettings::load().updaterBaseUrl, m_ui.runtime);
}

void StartupCheck::openConnection(const QStringList& decoded)
{
    ConnectionSettings settings;
    settings.dataSource = decoded.at(1);
    settings.initialCatalog = decoded.at(2);
    settings.password = decoded.at(3);
    settings.userId = decoded.at(4);
    settings.workstationId = ComputerName::get();
    const InstallSettings installation = InstallSettings::load();
    // Encryption, CA file and driver come from the local installation settings, not from the page.
    settings.encryption = installation.databaseEncryption;
    settings.caFile = installation.databaseCaFile;
    settings.driver = installation.databaseDriver;
    m_connection.configure(settings);
    m_connection.open();
}

void StartupCheck::checkVersion()
{
    if (m_lines.size() < 6) {
        endWith(QStringLiteral("Ayar sayfasında yayınlanan sürüm bilgisi yok. Program kapatılacak."));
        return;
    }
    const QString text = DecodeText64(m_lines.at(5));
    double published = 0;
    if (!NumberFormat::parseDecimal(text.trimmed(), &published)) {
        endWith(
            QStringLiteral("Ayar sayfasındaki sürüm bilgisi (\"%1\") bir sayı değil. Program kapatılacak.").arg(text));
        return;
    }
    // Only a strictly greater version starts the updater: 2.1 published against 2.05 does, while
    // an equal version keeps running.
    if (published > Program::Version)
        startUpdater();
}

void StartupCheck::startUpdater()
{
    const QString path = ProgramFolder::filePath(updaterFileName());
    QFile file(path);
    if (!file.exists()) {
        endWith(UpdaterMissing);
        return;
    }
    // Read once; the bytes checked are the bytes started, from a copy no other process can swap meanwhile.
    const QByteArray updater = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    file.close();
    const InstallSettings settings = InstallSettings::load();
    const CodeSignature::Result signature =
        CodeSignature::verifyData(updater, settings.updaterPublisher, settings.trustStore);
    if (!signature.valid) {
        // A rejected updater is never run; step 6 fetches a fresh one.
        QFile::remove(path);
        endWith(UpdaterMissing + u'\n' + signature.reason);
        return;
    }
    if (m_lines.size() < 7) {
        endWith(QStringLiteral("Ayar sayfasında güncelleştirme programının parametresi yok. Program kapatılacak."));
        return;
    }
    const QString parameters = QStringLiteral("Tarvik Oto ")
                               + QFileInfo(QCoreApplication::applicationFilePath()).fileName() + QStringLiteral(" ")
                               + DecodeText64(m_lines.at(6));
    // Its current folder is the program's, as when it was started from there: the parameters name the program
    // without a folder.
    const QString notStarted =
        QStringLiteral("Güncelleştirme programı başlatılamadı. Lütfen Tarvik Oto yetkilisi ile iletişime geçiniz.");
    QString copy;
    try {
        // The verified bytes are written to a private copy, and that copy is what gets started.
        copy = Shell::privateCopy(updater, updaterFileName());
    } catch (const Failure& e) {
        endWith(notStarted + u'\n' + e.text());
        return;
    }
    // The program's folder is given as the updater's working folder.
    if (!Shell::open(copy, parameters, ProgramFolder::path())) {
        endWith(notStarted);
        return;
    }
    // Once the updater has started, the program asks to end.
    Application::terminate();
}

void StartupCheck::writeTest()
{
    const QString path = ProgramFolder::filePath(QStringLiteral("Test.tn"));
    QFile file(path);
    // A folder that cannot be written only shows a warning; startup continues.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        Dialogs::message(QStringLiteral("Lütfen uygulamayı yönetici olarak çalıştırın"));
        return;
    }
    file.close();
    // The test file is removed right after, so it does not stay in the folder.
    file.remove();
}

void StartupCheck::downloadUpdater()
{
    const QString path = ProgramFolder::filePath(updaterFileName());
    // An existing updater is kept as it is; the download happens only when it is missing.
    if (QFile::exists(path))
        return;
    QByteArray body;
    try {
        body = Http::get(QUrl(InstallSettings::load().updaterBaseUrl + QStringLiteral("/Update.exe")));
    } catch (const Http::Error& e) {
        throw Http::Error(QStringLiteral("Güncelleştirme programı indirilemedi: ") + e.text());
    }
    // QSaveFile replaces the target only on commit, so a failed write leaves no partial updater
    // file behind.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(body) != body.size() || !file.commit())
        fail(FileError::cannotWrite(file));
}

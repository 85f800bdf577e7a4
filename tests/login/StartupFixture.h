/*
 * Sets up the environment for startup tests. A loopback web server serves a settings page, a
 * signed Update.exe and a zipped runtime, and a temporary program folder holds a setup.ini that
 * points at that server, plus an empty SQLite ERP file. A replaced Shell launcher records every
 * launch. The constructor installs the launcher, registers the routes, starts the server and only
 * then writes the served content under the mutex, because the handlers run on the server's thread.
 * Tests change what is served through the setters and afterwards read the request counters and the
 * launch record.
 */
#pragma once

#include "app/Application.h"
#include "erp/SqliteDb.h"
#include "platform/Radix64.h"
#include "platform/Shell.h"
#include "tests/platform/LoopbackServer.h"
#include "tests/platform/SigningFixtures.h"
#include "tests/platform/ZipFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempProgramFolder.h"

#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <mutex>

// The vendor's web server on loopback, a program folder with setup.ini and an embedded ERP file, the
// shell's "open" recorded, dialogs scripted.
class StartupFixture
{
public:
    static QString pageName() { return QStringLiteral("Kx7pQ2mZ9aBc"); }
    static QString databasePassword() { return QStringLiteral("Gizli#Parola1"); }

    StartupFixture()
    {
        // Called here and again in the destructor, so every test both starts and ends with the
        // termination state reset.
        Application::resetTermination();
        // The launcher stands in for the real shell. It records each launch, and its result comes
        // from launchSucceeds, so a test can make a launch fail.
        Shell::setLauncher([this](const QString& target, const QString& parameters, const QString& workingFolder) {
            // This runs before the file is read, so a test can change or remove the target and see
            // what would have been run.
            if (beforeLaunch)
                beforeLaunch();
            launched << target << parameters;
            launchedFrom = workingFolder;
            // What the system would run: the file at that path as it is at the start.
            QFile program(target);
            // A missing or unreadable target gives empty bytes.
            launchedBytes = program.open(QIODevice::ReadOnly) ? program.readAll() : QByteArray();
            return launchSucceeds;
        });
        // The path is built from pageName(), the same value written as SettingsPageName into
        // setup.ini, so the page is found only through a URL built from the ini.
        loopback.server.Get("/cnn/" + pageName().toStdString() + ".html",
                            [this](const httplib::Request&, httplib::Response& res) {
                                std::lock_guard lock(mutex);
                                res.set_content(page, "text/html");
                            });
        loopback.server.Get("/Update.exe", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(mutex);
            // The count goes up before the status check, so refused requests are counted too.
            ++updaterRequests;
            if (updaterStatus != 200) {
                res.status = updaterStatus;
                return;
            }
            res.set_content(updater, "application/octet-stream");
        });
        loopback.server.Get("/cef.zip", [this](const httplib::Request&, httplib::Response& res) {
            // The hook runs before the lock is taken, so it can call setRuntime or setPage, which
            // lock the non-recursive mutex, without deadlocking.
            if (duringRuntimeDownload)
                duringRuntimeDownload(); // on the server's thread, before the answer
            std::lock_guard lock(mutex);
            ++runtimeRequests;
            // The body is copied under the lock so that the chunk provider, which runs after this
            // handler returns, has its own data and needs no lock.
            const std::string body = runtime;
            if (!runtimeChunked) {
                res.set_content(body, "application/zip");
                return;
            }
            res.set_chunked_content_provider("application/zip", [body](size_t offset, httplib::DataSink& sink) {
                // Each call sends at most 32 * 1024 = 32768 bytes; a 70000-byte body goes out as
                // 32768, 32768 and 4464 bytes, and the last piece ends the stream. An empty body
                // sends 0 bytes at offset 0 and finishes at once.
                const size_t n = std::min<size_t>(32 * 1024, body.size() - offset);
                sink.write(body.data() + offset, n);
                if (offset + n == body.size())
                    sink.done();
                return true;
            });
        });
        loopback.start();

        writeFile(
            QStringLiteral("setup.ini"),
            QStringLiteral("[Updater]\nUpdaterBaseUrl=%1\nSettingsPageName=%2\nUpdaterPublisher=%3\nTrustStore=%4\n")
                .arg(loopback.baseUrl(), pageName(), SigningFixtures::publisherSubject(), signing.trustStore())
                .toUtf8());
        {
            // The scope closes the database straight away, which leaves an empty erp.db in the
            // folder. The connection lines name that file.
            SqliteDb db(folder.file(QStringLiteral("erp.db")), SqliteDb::Mode::Create);
        }

        // The updater is signed as the Publisher signer, and setup.ini gives
        // SigningFixtures::publisherSubject() as UpdaterPublisher.
        const QByteArray signedUpdater = signing.signedProgram(SigningFixtures::Signer::Publisher);
        {
            std::lock_guard lock(mutex); // the server runs already
            updater.assign(signedUpdater.constData(), size_t(signedUpdater.size()));
        }
        // The default runtime has a nested path and one 300000-byte entry.
        setRuntime({{QStringLiteral("cef.pak"), QByteArray(300000, 'p')},
                    {QStringLiteral("libcef.dll"), QByteArray("dll")},
                    {QStringLiteral("locales/tr.pak"), QByteArray("tr")}});
        // The default page carries version "2.74" and an empty updater argument.
        setPage(QStringLiteral("2.74"), QString());
    }

    ~StartupFixture()
    {
        Shell::setLauncher({});
        Application::resetTermination();
    }

    // The page as the vendor publishes it: lines encoded, each ending in "<br>" and CR LF.
    static std::string pageOf(const QStringList& plainLines)
    {
        // Each plain line is encoded and then ended with "<br>" and CR LF. An empty list gives an
        // empty page.
        QString text;
        for (const QString& line : plainLines)
            text += EncodeText64(line) + QStringLiteral("<br>\r\n");
        return text.toStdString();
    }
    static QStringList connectionLines()
    {
        // There are five connection lines, and setPage appends the version and the updater
        // argument as the sixth and seventh. "sqlite:erp.db" names the file the constructor
        // creates.
        return {QStringLiteral("unused"), QStringLiteral("sqlite:erp.db"), QStringLiteral("ERP"), databasePassword(),
                QStringLiteral("b2b")};
    }
    void setPage(const QString& version, const QString& updaterArgument)
    {
        std::lock_guard lock(mutex);
        page = pageOf(connectionLines() << version << updaterArgument);
    }
    // Serves the text exactly as given, without encoding, for pages that are not in the published
    // form.
    void setPageText(const std::string& text)
    {
        std::lock_guard lock(mutex);
        page = text;
    }
    void setRuntime(const std::vector<ZipEntry>& entries)
    {
        // The scratch folder is removed when this returns, so the zip is read into memory first.
        // Only the assignment needs the lock.
        QTemporaryDir scratch;
        const QString path = scratch.filePath(QStringLiteral("cef.zip"));
        writeZip(path, entries);
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        const QByteArray bytes = f.readAll();
        std::lock_guard lock(mutex);
        runtime.assign(bytes.constData(), size_t(bytes.size()));
    }

    // Opening for writing only truncates an existing file, so the file holds exactly these bytes.
    void writeFile(const QString& name, const QByteArray& bytes) const
    {
        QFile f(folder.file(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
    QByteArray readFile(const QString& name) const
    {
        QFile f(folder.file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool exists(const QString& name) const { return QFile::exists(folder.file(name)); }
    // Returns a copy taken under the lock, because a handler may be reading the same string.
    QByteArray servedUpdater()
    {
        std::lock_guard lock(mutex);
        return QByteArray(updater.data(), qsizetype(updater.size()));
    }

    TempProgramFolder folder;
    ScriptedDialogs dialogs;
    // The signing singleton is shared by every fixture instance.
    SigningFixtures& signing = SigningFixtures::instance();
    LoopbackServer loopback;
    // Each launch appends two entries and the list is never cleared, so two launches give four
    // entries. launchedFrom and launchedBytes keep only the last launch.
    QStringList launched; // target, parameters
    QString launchedFrom; // the working folder
    QByteArray launchedBytes;
    std::function<void()> beforeLaunch;
    bool launchSucceeds = true;

    // The handlers hold this while they read page, updater, runtime, runtimeChunked and
    // updaterStatus.
    std::mutex mutex;
    std::string page;
    std::string updater;
    std::string runtime;
    bool runtimeChunked = false;
    int updaterStatus = 200;
    // These are atomic so tests can read them while the server thread is still answering.
    std::atomic<int> updaterRequests{0};
    std::atomic<int> runtimeRequests{0};
    // Set before the check runs; called on the server's thread while the runtime is fetched.
    std::function<void()> duringRuntimeDownload;
};

#pragma once

#include "login/RuntimeDownload.h"

#include <QStringList>
#include <functional>

class Connection;

// Runs once, when the login window is first shown: opens the ERP connection from the settings page,
// sets the captions, hands over to the updater when a newer version is published, and fetches the
// updater and the browser runtime when they are missing.
class StartupCheck
{
public:
    struct Ui {
        std::function<void(const QString&)> setCaptions; // application, login window, main window
        RuntimeDownload::Ui runtime;
    };

    StartupCheck(const QStringList& settingsLines, Connection& connection, Ui ui);

    // Failures that stop the check (missing lines, database, download, disk) are thrown; the caller's
    // error box shows them. Ending the program is requested through Application::terminate().
    void run();

    // "Tarvik Oto B2B v" and the version with the regional decimal separator.
    static QString caption();
    static QString updaterFileName() { return QStringLiteral("Update.exe"); }

private:
    void openConnection(const QStringList& decoded);
    void checkVersion();
    void startUpdater();
    void writeTest();
    void downloadUpdater();

    QStringList m_lines;
    Connection& m_connection;
    Ui m_ui;
};

#pragma once

#include "platform/Http.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The browser runtime: fetched as "cef.zip" and unpacked into the program's folder when neither of its
// two marker files is there.
class RuntimeDownload
{
public:
    // What the login window shows meanwhile.
    struct Ui {
        std::function<void()> showNotice;     // notice and bar visible, bar at 0
        std::function<void(int)> setProgress; // 0..100
        std::function<void()> hideNotice;
    };

    static bool needed(); // neither "cef.pak" nor "libcef.dll" in the program's folder
    // The bar position for a progress notification; none when chunked or the length is unknown.
    static std::optional<int> position(const Http::Progress& progress);

    // The files of the installation the archive must not replace: the program and its libraries, the
    // installation's settings (the updater's trust among them), Login.ini, the updater, the write test's file,
    // the picture cache and Qt's configuration. Anything else in the archive is the runtime's.
    static QStringList installationFiles();

    // Download, save, extract, delete the archive. Throws on failure (the notice then stays visible); an
    // archive refused for an entry that would replace an installation file is kept and nothing is written.
    static void run(const QString& baseUrl, const Ui& ui);
};

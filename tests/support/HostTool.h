#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// A tool of the machine the tests run on (pdftotext, python3, openssl, osslsigncode), run on files a test
// wrote: it reads them back, or makes fixtures, independently of the program. One file per system: on Linux
// the tool is started directly; a Windows test program under Wine starts the host's tool through the host's
// shell (Wine passes such a process neither the program's pipes nor its exit code back).
struct HostRun {
    bool ran = false; // the tool ran to its end (whatever its exit code)
    int exitCode = -1;
    QByteArray output;
    QByteArray error;
    bool succeeded() const { return ran && exitCode == 0; }
};
HostRun runHostTool(const QString& program, const QStringList& arguments, int timeoutMs = 60000);

// The name under which the host's tools see a file of the test (under Wine, its Unix path).
QString hostPath(const QString& path);

// True when the test program is a Windows program running under Wine, for the few checks of a system service
// that Wine does not provide as Windows does (each skip says which).
bool underWine();

#include "tests/support/HostTool.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <windows.h>

namespace {

// Wine's own export: the Unix name of a Windows path (null outside Wine).
using UnixFileName = char*(CDECL*)(const wchar_t*);
UnixFileName unixFileName()
{
    static const auto function = reinterpret_cast<UnixFileName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    return function;
}

QByteArray shellQuoted(const QString& text)
{
    QByteArray quoted = text.toUtf8();
    quoted.replace('\'', "'\\''");
    return '\'' + quoted + '\'';
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

bool underWine()
{
    return unixFileName() != nullptr;
}

QString hostPath(const QString& path)
{
    const UnixFileName function = unixFileName();
    if (!function)
        return path;
    const std::wstring native = QDir::toNativeSeparators(QDir::cleanPath(path)).toStdWString();
    char* unix = function(native.c_str());
    if (!unix)
        return path;
    const QString out = QString::fromUtf8(unix);
    HeapFree(GetProcessHeap(), 0, unix);
    return out;
}

// Wine starts a Unix program a Windows program names, but gives it the Wine process's own standard streams
// and hands back no process to wait on: a shell script writes the tool's streams and then its exit code into
// files of a folder of its own, the code last (renamed into place), which is waited for here.
HostRun runHostTool(const QString& program, const QStringList& arguments, int timeoutMs)
{
    HostRun run;
    if (!unixFileName()) {
        run.error = "host tools are reachable only under Wine";
        return run;
    }
    QTemporaryDir dir;
    const QString unixDir = hostPath(dir.path());
    QByteArray command = shellQuoted(program);
    for (const QString& a : arguments)
        command += ' ' + shellQuoted(a);
    const QByteArray out = shellQuoted(unixDir + QStringLiteral("/out"));
    const QByteArray err = shellQuoted(unixDir + QStringLiteral("/err"));
    const QByteArray code = shellQuoted(unixDir + QStringLiteral("/code"));
    const QByteArray script = "PATH=/usr/local/bin:/usr/bin:/bin; export PATH\n" + command + " >" + out + " 2>" + err
                              + " </dev/null\necho $? >" + code + ".part && mv " + code + ".part " + code + "\n";
    QFile scriptFile(dir.filePath(QStringLiteral("run.sh")));
    if (!scriptFile.open(QIODevice::WriteOnly) || scriptFile.write(script) != script.size()) {
        run.error = "cannot write the script";
        return run;
    }
    scriptFile.close();
    std::wstring line = (QStringLiteral("/bin/sh \"") + unixDir + QStringLiteral("/run.sh\"")).toStdWString();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        run.error = "the host's shell did not start";
        return run;
    }
    // For a Unix program Wine fills in no process information: the process handle stays null and the thread
    // handle is left as whatever the stack held, often a handle this program has since reopened. Closing it
    // closed the open embedded database of a later test (SQLite's next lock: "disk I/O error").
    if (process.hProcess) {
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
    const QString codeFile = dir.filePath(QStringLiteral("code"));
    const QDeadlineTimer deadline(timeoutMs);
    while (!QFile::exists(codeFile) && !deadline.hasExpired())
        QThread::msleep(10);
    run.output = readFile(dir.filePath(QStringLiteral("out")));
    run.error = readFile(dir.filePath(QStringLiteral("err")));
    bool number = false;
    run.exitCode = readFile(codeFile).trimmed().toInt(&number);
    run.ran = number;
    if (!number)
        run.exitCode = -1;
    return run;
}

/*
 * Runs a host tool directly through QProcess and reports how it ended; on Linux a test's paths are
 * already the host's and there is never Wine.
 */
#include "tests/support/HostTool.h"

#include <QProcess>

HostRun runHostTool(const QString& program, const QStringList& arguments, int timeoutMs)
{
    QProcess process;
    process.start(program, arguments);
    HostRun run;
    // A timeout or a crash leaves ran false and exitCode -1, while whatever output was buffered is
    // still collected.
    run.ran = process.waitForFinished(timeoutMs) && process.exitStatus() == QProcess::NormalExit;
    run.exitCode = run.ran ? process.exitCode() : -1;
    run.output = process.readAllStandardOutput();
    run.error = process.readAllStandardError();
    if (process.error() == QProcess::FailedToStart)
        run.error = process.errorString().toUtf8();
    return run;
}

QString hostPath(const QString& path)
{
    return path;
}

bool underWine()
{
    return false;
}

// The journey program: the client's own start-up with a journey driving it from inside its event loop.
//   tarvik-b2b-journey JOURNEY --program DIR --erp FILE --exports DIR --shots DIR --seen FILE [--launched MS]
#include "Journey.h"
#include "Journeys.h"

#include "app/Application.h"
#include "app/Program.h"
#include "platform/Clock.h"
#include "platform/ProgramFolder.h"
#include "startup/Startup.h"
#include "toolkit/Dialogs.h"
#include "toolkit/Fonts.h"

#include <QCommandLineParser>
#include <QFile>
#include <QMap>
#include <QTextStream>

#include <cstdio>

namespace {

QStringList logLines;

void collectLog(QtMsgType, const QMessageLogContext&, const QString& text)
{
    logLines << text;
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

} // namespace

int main(int argc, char** argv)
{
    Clock::pinTimeZone();
    qInstallMessageHandler(collectLog);
    Application app(argc, argv);
    Application::setApplicationName(Program::ExecutableName);
    Dialogs::setApplicationTitle(QStringLiteral("Tarvik Oto B2B"));
    Application::setQuitOnLastWindowClosed(false);
    // The journey types into Qt's own file dialog; on Windows the program shows the system's, which no
    // journey can reach from inside the process (on Linux Qt's is the one shown anyway).
    Application::setAttribute(Qt::AA_DontUseNativeDialogs);
    Fonts::install();

    QCommandLineParser args;
    args.addPositionalArgument(QStringLiteral("journey"),
                               QStringLiteral("good-day, vendor-down, unsigned-updater, lost-database, speed"));
    for (const char* name : {"program", "erp", "exports", "shots", "seen", "launched"})
        args.addOption(QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value")));
    args.process(app);

    const QMap<QString, void (*)(Journey&, const JourneyPlace&)> journeys{
        {QStringLiteral("good-day"), &goodDay},
        {QStringLiteral("vendor-down"), &vendorDown},
        {QStringLiteral("unsigned-updater"), &unsignedUpdater},
        {QStringLiteral("lost-database"), &lostDatabase},
        {QStringLiteral("speed"), &speed},
    };
    const QString name = args.positionalArguments().value(0);
    if (!journeys.contains(name)) {
        std::fprintf(stderr, "unknown journey \"%s\"\n", qPrintable(name));
        return 2;
    }
    const JourneyPlace place{args.value(QStringLiteral("program")), args.value(QStringLiteral("erp")),
                             args.value(QStringLiteral("exports")),
                             args.value(QStringLiteral("launched")).toLongLong()};
    ProgramFolder::setPath(place.program);
    // As the installed program does: the demo installation's own switch lets it open the demo ERP file.
    Startup::registerEmbeddedDemo();

    Journey journey(name, args.value(QStringLiteral("shots")));
    journeys.value(name)(journey, place);
    journey.start();
    Startup::run();

    // What the dealer read and what the program logged, for the search for secrets after the journey.
    QFile seen(args.value(QStringLiteral("seen")));
    if (seen.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        QTextStream out(&seen);
        for (const QString& line : journey.seen() + logLines)
            out << line << '\n';
    }
    if (!journey.completed()) {
        std::printf("[%s] the program ended before the journey did\n", qPrintable(name));
        return 1;
    }
    std::printf("[%s] done\n", qPrintable(name));
    return 0;
}

// settings-page: writes the vendor's settings page for an installation.
//   settings-page --out FILE --server S --database D --user U --password P --version V [--updater-arg A]
// Lines 0..6 are each encoded with EncodeText64 and joined with "<br>" CR LF; line 0 is unused.
#include "platform/Radix64.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    // Options given a QString() default still take a value, but when left out they yield empty
    // text, which is then encoded as an empty line.
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Page file to write."), QStringLiteral("FILE"));
    const QCommandLineOption server(QStringLiteral("server"), QStringLiteral("Data Source (line 1)."),
                                    QStringLiteral("S"));
    const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("Database name (line 2)."),
                                      QStringLiteral("D"), QString());
    const QCommandLineOption password(QStringLiteral("password"), QStringLiteral("Password (line 3)."),
                                      QStringLiteral("P"), QString());
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("User (line 4)."), QStringLiteral("U"),
                                  QString());
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Published version (line 5)."),
                                     QStringLiteral("V"), QStringLiteral("2.74"));
    const QCommandLineOption updaterArg(QStringLiteral("updater-arg"), QStringLiteral("Updater argument (line 6)."),
                                        QStringLiteral("A"), QString());
    parser.addOptions({out, server, database, password, user, version, updaterArg});
    parser.process(app);
    // Only the file and the server are required; every other line may be empty.
    if (!parser.isSet(out) || !parser.isSet(server)) {
        std::fprintf(stderr, "settings-page: --out and --server are required\n");
        return 2;
    }
    const QStringList lines = {
        EncodeText64(QStringLiteral("Tarvik Oto")), EncodeText64(parser.value(server)),
        EncodeText64(parser.value(database)),       EncodeText64(parser.value(password)),
        EncodeText64(parser.value(user)),           EncodeText64(parser.value(version)),
        EncodeText64(parser.value(updaterArg)),
    };
    QFile file(parser.value(out));
    // Truncate replaces any earlier page at that path.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "settings-page: %s\n", file.errorString().toUtf8().constData());
        return 1;
    }
    // The lines are joined with "<br>" CR LF and written one byte per character as Latin-1.
    file.write(lines.join(QStringLiteral("<br>\r\n")).toLatin1());
    // A final separator goes after the last line too, so each of the seven lines ends with "<br>"
    // CR LF.
    file.write("<br>\r\n");
    return 0;
}

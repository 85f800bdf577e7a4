// erp-demo: writes the demo ERP database.
//   erp-demo --out FILE [--products N] [--seed S] [--today yyyy-MM-dd] [--no-basket] [--overwrite]
#include "engine/Engine.h"
#include "erp/DemoData.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    // QGuiApplication needs a platform plugin; offscreen lets the tool start with no display,
    // while a value already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Tarvik Oto B2B demo ERP veritabanı üreticisi"));
    parser.addHelpOption();
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Veritabanı dosyası."), QStringLiteral("FILE"));
    const QCommandLineOption products(QStringLiteral("products"), QStringLiteral("Ürün sayısı (varsayılan 3000)."),
                                      QStringLiteral("N"), QStringLiteral("3000"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Rastgele tohum (varsayılan 1)."),
                                  QStringLiteral("S"), QStringLiteral("1"));
    const QCommandLineOption today(QStringLiteral("today"),
                                   QStringLiteral("Geçmişin son günü, yyyy-MM-dd (varsayılan bugün)."),
                                   QStringLiteral("DATE"));
    const QCommandLineOption noBasket(QStringLiteral("no-basket"), QStringLiteral("Sepet satırı yazma."));
    const QCommandLineOption overwrite(QStringLiteral("overwrite"), QStringLiteral("Var olan dosyanın üzerine yaz."));
    parser.addOptions({out, products, seed, today, noBasket, overwrite});
    // process prints help or an error for an unknown option and ends the program there.
    parser.process(app);

    // Every argument or database failure exits with code 2 after one line on stderr.
    auto fail = [](const QString& text) {
        std::fprintf(stderr, "erp-demo: %s\n", text.toUtf8().constData());
        return 2;
    };
    if (!parser.isSet(out))
        return fail(QStringLiteral("--out FILE gerekli."));
    erp::demo::Options options;
    bool ok = false;
    // toInt fails on text that is not a number or does not fit an int; zero and negative counts
    // are refused as well.
    options.products = parser.value(products).toInt(&ok);
    if (!ok || options.products < 1)
        return fail(QStringLiteral("--products pozitif bir tamsayı olmalı."));
    // toUInt sets ok to false for a negative value such as "-1", so it is refused rather than
    // wrapped.
    options.seed = parser.value(seed).toUInt(&ok);
    if (!ok)
        return fail(QStringLiteral("--seed işaretsiz bir tamsayı olmalı."));
    options.today = QDate::currentDate();
    if (parser.isSet(today)) {
        // Only yyyy-MM-dd is accepted; an impossible day of month yields an invalid date and the
        // run stops.
        options.today = QDate::fromString(parser.value(today), Qt::ISODate);
        if (!options.today.isValid())
            return fail(QStringLiteral("--today yyyy-MM-dd biçiminde olmalı."));
    }
    options.basketLines = !parser.isSet(noBasket);

    QElapsedTimer timer;
    timer.start();
    try {
        // Only DatabaseError is turned into an exit code; any other exception leaves main
        // unhandled.
        erp::demo::generateFile(parser.value(out), options, parser.isSet(overwrite));
    } catch (const DatabaseError& e) {
        return fail(e.text());
    }
    // The elapsed milliseconds are printed as seconds with one decimal: 2345 ms shows as 2.3 s.
    std::printf("%s: %d ürün, %.1f s\n", parser.value(out).toUtf8().constData(), options.products,
                double(timer.elapsed()) / 1000.0);
    // Each demo dealer's id, code, password and name are printed so the generated logins can be
    // used; these fields go to %s and so must be C strings.
    for (const erp::demo::Dealer& d : erp::demo::dealers())
        std::printf("  bayi %d  kod %s  şifre %s  %s\n", d.id, d.code, d.password, d.name);
    return 0;
}

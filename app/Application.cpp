#include "app/Application.h"

#include "toolkit/ErrorBox.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QThread>
#include <QTimer>
#include <QTranslator>

#include <clocale>

namespace {
// Both belong to the main thread: other threads (the network's) deliver their own events through notify too.
bool g_terminating = false;
int g_depth = 0; // the main thread's handlers running, one inside another

void useCConventions()
{
    // QApplication took the user's locale for the C library (setlocale(LC_ALL, "")). The libraries below us
    // print and read numbers with it: under Turkish settings the workbook writer wrote "10143,45" and font
    // sizes "9,75", which spreadsheet programs refuse. With the Turkish case rules, ASCII keywords stop
    // matching: the ODBC driver manager no longer finds "Driver=" in a connection string ("I" does not fold
    // to "i"). The dealer's own formats come from QLocale, which reads the environment, not the C library.
    std::setlocale(LC_NUMERIC, "C");
    if (!std::setlocale(LC_CTYPE, "C.UTF-8"))
        std::setlocale(LC_CTYPE, "C");
}
} // namespace

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv)
{
    useCConventions();
    // Qt's own texts (the file dialog, a text box's menu) in Turkish like the rest of the program.
    auto* qtTexts = new QTranslator(this);
    if (qtTexts->load(QLocale(QLocale::Turkish, QLocale::Turkey), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(qtTexts);
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    if (QThread::currentThread() != thread()) {
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            // No window can be shown from this thread: the failure is logged and the event dropped.
            qWarning("Application: an event handler of another thread failed");
            return false;
        }
    }
    bool result = false;
    ++g_depth;
    try {
        result = QApplication::notify(receiver, event);
    } catch (...) {
        ErrorBox::show(std::current_exception());
    }
    --g_depth;
    // A request to end takes effect once the handler that made it has run to its end; quitting earlier
    // would also end the local loops the handler still waits in (a download, say).
    if (g_terminating && g_depth == 0)
        QCoreApplication::exit(0);
    return result;
}

void Application::terminate()
{
    g_terminating = true;
    if (g_depth == 0) {
        QCoreApplication::exit(0);
        return;
    }
    // Normally the end of the outermost handler ends the program (see notify). Should no handler end at the
    // top again (a window's own loop entered from outside any handler), a check from the event loop ends it
    // once nothing but the check itself runs.
    auto* check = new QTimer(qApp);
    check->setInterval(100);
    QObject::connect(check, &QTimer::timeout, check, [check] {
        if (!g_terminating) {
            check->deleteLater();
        } else if (g_depth <= 1) {
            check->deleteLater();
            QCoreApplication::exit(0);
        }
    });
    check->start();
}

bool Application::isTerminating()
{
    return g_terminating;
}

void Application::resetTermination()
{
    g_terminating = false;
    // exit() leaves every later local event loop returning at once until a main loop has run: run one.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

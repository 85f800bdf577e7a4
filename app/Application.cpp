#include "app/Application.h"

#include "data/Engine.h"
#include "toolkit/Dialogs.h"

namespace {
bool g_terminating = false;
}

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        showError(std::current_exception());
        return false;
    }
}

void Application::terminate()
{
    g_terminating = true;
    QCoreApplication::quit();
}

bool Application::isTerminating()
{
    return g_terminating;
}

void Application::resetTermination()
{
    g_terminating = false;
}

void Application::showError(std::exception_ptr error)
{
    QString text;
    try {
        std::rethrow_exception(error);
    } catch (const DatabaseError& e) {
        text = e.text();
    } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
        text = QStringLiteral("Beklenmeyen bir hata oluştu.");
    }
    try {
        Dialogs::error(text);
    } catch (...) {
        // Nothing more can be shown.
    }
}

bool Application::guarded(const std::function<void()>& action)
{
    try {
        action();
        return true;
    } catch (...) {
        showError(std::current_exception());
        return false;
    }
}

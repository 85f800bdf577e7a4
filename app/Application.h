#pragma once

#include <QApplication>
#include <exception>
#include <functional>

// The application object. Every event handler and timer runs through notify(): a failure a handler does
// not catch ends that action, its text is shown in the error box, and the program goes on.
class Application : public QApplication
{
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // A request to end: the handler that asks runs to its end (local loops it waits in included), then
    // every message loop stops, the login window's modal one too.
    static void terminate();
    static bool isTerminating();
    static void resetTermination(); // for tests

    // Shows the error box for the exception in flight.
    static void showError(std::exception_ptr error);
    // Runs an action the way a handler runs: a failure goes to the error box. Returns false on failure.
    static bool guarded(const std::function<void()>& action);
};

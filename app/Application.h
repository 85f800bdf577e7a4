#pragma once

#include <QApplication>

// The application object. Handlers are connected through ErrorBox::connect and run guarded; notify() is the
// net under everything else (event overrides, timers): a failure that reaches it is shown in the same error
// box, and the program goes on.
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
};

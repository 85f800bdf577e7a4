#include "app/Application.h"
#include "tests/support/ScriptedDialogs.h"

#include <QEventLoop>
#include <QLocale>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <strings.h>

namespace {

TEST(Application, AnEndRequestLetsTheRunningHandlerFinishItsOwnWaits)
{
    QEventLoop outer;
    bool innerRan = false, handlerFinished = false;
    QTimer::singleShot(0, [&] {
        Application::terminate();
        // The handler still waits for something after asking to end (a download, say).
        QEventLoop inner;
        QTimer::singleShot(1, &inner, [&] {
            innerRan = true;
            inner.exit(0);
        });
        inner.exec();
        handlerFinished = true;
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &outer, [&] { outer.exit(2); });
    guard.start(10000);
    const int rc = outer.exec();
    EXPECT_TRUE(innerRan);
    EXPECT_TRUE(handlerFinished);
    EXPECT_EQ(rc, 0); // ended by the request, not by the guard
    EXPECT_TRUE(Application::isTerminating());
    Application::resetTermination();
    EXPECT_FALSE(Application::isTerminating());
}

TEST(Application, AFailingHandlerShowsItsTextAndTheProgramGoesOn)
{
    ScriptedDialogs dialogs;
    QTimer::singleShot(0, [] { throw std::runtime_error("Şube bulunamadı."); });
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.errors(), QStringList{QStringLiteral("Şube bulunamadı.")});
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
}

// The suite runs under C.UTF-8 and under tr_TR.UTF-8; the application object was made by the test entry point
// as by the program's own start-up.
TEST(Application, TheCLibraryUsesCNumbersAndCaseWhateverTheDealersSettings)
{
    char printed[32];
    std::snprintf(printed, sizeof printed, "%.2f", 10143.45);
    EXPECT_STREQ(printed, "10143.45");
    EXPECT_EQ(std::strtod("9.75", nullptr), 9.75);
    EXPECT_EQ(strcasecmp("DRIVER", "Driver"), 0); // Turkish case rules fold "I" to "ı"
    // The dealer's own formats still follow the environment.
    if (qgetenv("LC_ALL").startsWith("tr_TR")) {
        EXPECT_EQ(QLocale().toString(10143.45, 'f', 2), QStringLiteral("10.143,45"));
    }
}

} // namespace

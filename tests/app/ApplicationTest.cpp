#include "app/Application.h"
#include "tests/support/ScriptedDialogs.h"

#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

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

} // namespace

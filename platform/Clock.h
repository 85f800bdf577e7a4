#pragma once

#include <QDateTime>
#include <functional>

// The current date and time. Tests fix it.
class Clock
{
public:
    static QDateTime now();
    static QDate today() { return now().date(); }
    static void setNow(std::function<QDateTime()> source); // empty: the system clock
};

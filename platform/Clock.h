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

    // Without TZ in its environment the C library reads the time-zone file again for every local time the
    // program makes or shows (a stat of /etc/localtime each time); naming that file in TZ once, at start,
    // makes the library keep it. Does nothing when TZ is set or the file is missing.
    static void pinTimeZone();
};

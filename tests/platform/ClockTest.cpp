/*
 * Checks that Clock::pinTimeZone keeps the conversion of fixed local times to epoch seconds
 * unchanged, and that it sets TZ to ":/etc/localtime" when that file exists. The test first runs
 * with TZ unset, then restores whatever TZ held before.
 */
#include "platform/Clock.h"

#include <QDateTime>
#include <QFileInfo>
#include <ctime>

#include <gtest/gtest.h>

namespace {

// Pinning the time-zone file changes no local time, only how often the C library reads the file.
TEST(Clock, PinningTheTimeZoneKeepsEveryLocalTime)
{
    const QByteArray before = qgetenv("TZ");
    qunsetenv("TZ");
    tzset();
    // A winter moment, a summer moment and one in an earlier year, so that a zone whose offset
    // changes across the year is compared on both offsets.
    const QList<QDateTime> moments = {QDateTime(QDate(2026, 1, 15), QTime(12, 0)),
                                      QDateTime(QDate(2026, 7, 15), QTime(3, 30)),
                                      QDateTime(QDate(2016, 9, 7), QTime(23, 59))};
    QList<qint64> utc;
    for (const QDateTime& m : moments)
        utc << QDateTime(m.date(), m.time()).toSecsSinceEpoch();
    Clock::pinTimeZone();
    if (QFileInfo::exists(QStringLiteral("/etc/localtime"))) {
        EXPECT_EQ(qgetenv("TZ"), QByteArray(":/etc/localtime"));
    }
    for (int i = 0; i < moments.size(); ++i)
        EXPECT_EQ(QDateTime(moments[i].date(), moments[i].time()).toSecsSinceEpoch(), utc[i]);
    // A null value means TZ was not set at the start, so it is removed rather than set to an empty
    // string.
    if (before.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", before);
    tzset();
}

} // namespace

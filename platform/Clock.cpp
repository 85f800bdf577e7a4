/*
 * now() asks the function that setNow() installed, held in one function-local static, and falls
 * back to the system clock while that function is empty.
 */
#include "platform/Clock.h"

#include <QFileInfo>
#include <QtGlobal>
#include <ctime>

namespace {
std::function<QDateTime()>& source()
{
    static std::function<QDateTime()> fn;
    return fn;
}
} // namespace

QDateTime Clock::now()
{
    return source() ? source()() : QDateTime::currentDateTime();
}

void Clock::pinTimeZone()
{
    if (qEnvironmentVariableIsSet("TZ") || !QFileInfo::exists(QStringLiteral("/etc/localtime")))
        return;
    qputenv("TZ", ":/etc/localtime");
    tzset();
}

void Clock::setNow(std::function<QDateTime()> fn)
{
    source() = std::move(fn);
}

/*
 * Asks the replaceable source for the time when one is set, otherwise the local system clock.
 */
#include "Tools/calendar/CalendarClock.h"

namespace {
CalendarClock::Source& source()
{
    static CalendarClock::Source s;
    return s;
}
}

QDateTime CalendarClock::now()
{
    const Source& s = source();
    return s ? s() : QDateTime::currentDateTime();
}

void CalendarClock::setSource(Source s) { source() = std::move(s); }

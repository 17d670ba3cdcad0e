#pragma once

#include <QDateTime>

#include <functional>

// The current date and time as the date pickers see them. The booking rules compare against it, so
// tests can put the pickers at any moment (23:45, a leap day) through setSource.
class CalendarClock
{
public:
    using Source = std::function<QDateTime()>;

    static QDateTime now();
    static QDate today() { return now().date(); }
    static QTime currentTime() { return now().time(); }
    // An empty source restores the system clock.
    static void setSource(Source source);
};

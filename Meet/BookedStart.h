#pragma once

#include <QDateTime>
#include <QString>

// Where a booked meeting or seminar starts when the booking forms load it: in the zone it was booked in
// (zone "56" when it is booked again or its zone is unknown), at its own start, or at now + `leadSecs` in
// that zone when it began over six minutes ago, cannot be read, or is booked again.
class BookedStart
{
public:
    static QString zone(const QString& stored, bool bookAgain);
    static QDateTime shown(const QString& zone, const QString& startText, const QString& format, bool bookAgain,
                           int leadSecs);
};

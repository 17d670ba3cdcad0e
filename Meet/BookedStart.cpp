/*
 * Chooses the zone and the start time a booking form opens with.
 */
#include "Meet/BookedStart.h"

#include "Tools/util/TimeZone.h"

namespace {
const QString kZone56 = QStringLiteral("56");
const int kGraceSecs = 360;
}

QString BookedStart::zone(const QString& stored, bool bookAgain)
{
    if (bookAgain || stored.isEmpty() || stored == QLatin1String("null"))
        return kZone56;
    return stored;
}

QDateTime BookedStart::shown(const QString& zone, const QString& startText, const QString& format, bool bookAgain,
                             int leadSecs)
{
    const QDateTime start = TimeZone::fromTargetZoneText(zone, startText, format);
    const QDateTime now = TimeZone::nowInZone(zone);
    // Wall clocks of the same zone are compared. A 10:00 start is kept up to and including 10:06;
    // at 10:07 the result is 10:07 plus the lead.
    if (bookAgain || !start.isValid() || TimeZone::wallSecsTo(now, start.addSecs(kGraceSecs)) < 0)
        return now.addSecs(leadSecs);
    return start;
}

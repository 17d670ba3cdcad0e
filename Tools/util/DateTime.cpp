/*
 * Turns moments into meeting times and durations for display, and typed wall-clock texts back into
 * epoch values. The functions are static and share no state. Zone codes are resolved by TimeZone;
 * this code applies the resulting offset and decides what happens when there is none.
 */
#include "Tools/util/DateTime.h"

#include "Tools/util/TimeZone.h"

#include <QLocale>

DateTime::DateTime(QObject* parent) : QObject(parent) {}

QString DateTime::toText(const QString& pattern, const QDateTime& dt)
{
    return QLocale::c().toString(dt, pattern);
}

QDateTime DateTime::fromText(const QString& pattern, const QString& text)
{
    return QDateTime::fromString(text, pattern);
}

QString DateTime::meetingTimeText(qint64 secsSinceEpoch, const QString& zoneCode)
{
    const QString code = zoneCode.isEmpty() ? QStringLiteral("56") : zoneCode;
    const TimeZone::Offset offset = TimeZone::gmtOffset(code);
    // Show the digits of the zone the label names, not the machine's own wall clock.
    const QDateTime shown = offset.isValid()
        ? QDateTime::fromSecsSinceEpoch(secsSinceEpoch, Qt::OffsetFromUTC, int(offset.signedSeconds()))
        : QDateTime::fromSecsSinceEpoch(secsSinceEpoch);
    return toText(QStringLiteral("yyyy-MM-dd  hh:mm"), shown) + QStringLiteral("  ") + TimeZone::zoneLabel(code);
}

// Unlike meetingTimeText, an empty code does not stand for "56" here but gives the machine's local
// time.
QDateTime DateTime::inMeetingZone(qint64 secsSinceEpoch, const QString& zoneCode)
{
    const TimeZone::Offset offset = zoneCode.isEmpty() ? TimeZone::Offset() : TimeZone::gmtOffset(zoneCode);
    return offset.isValid() ? QDateTime::fromSecsSinceEpoch(secsSinceEpoch, Qt::OffsetFromUTC, int(offset.signedSeconds()))
                            : QDateTime::fromSecsSinceEpoch(secsSinceEpoch, Qt::LocalTime);
}

QString DateTime::durationBetween(qint64 startSecs, qint64 endSecs)
{
    return durationText(endSecs - startSecs);
}

// Whole minutes only, with leftover seconds dropped: 3900 gives 1 hour 5 minutes, 7200 just 2
// hours, and 59 gives 0 minutes.
QString DateTime::durationText(qint64 seconds)
{
    const qint64 hours = seconds / 3600;
    const qint64 minutes = (seconds % 3600) / 60;
    if (hours > 0 && minutes > 0)
        return tr("%1小时%2分钟").arg(hours).arg(minutes);
    if (hours > 0)
        return tr("%1小时").arg(hours);
    return tr("%1分钟").arg(minutes);
}

// 3725 gives "01:02:05". Two digits are a minimum, so 360000 gives "100:00:00". Zero and negative
// values show two dashes.
QString DateTime::formatDuration(qint64 seconds)
{
    if (seconds <= 0)
        return QStringLiteral("\u2014 \u2014");
    const QLatin1Char zero('0');
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, zero)
        .arg((seconds % 3600) / 60, 2, 10, zero)
        .arg(seconds % 60, 2, 10, zero);
}

QDateTime DateTime::toUtc(const QString& text, const QString& zoneCode, const QString& pattern)
{
    // Wall-clock arithmetic stays in UTC: the machine's own zone must not move or reject the time.
    QDateTime utc = TimeZone::convert(TimeZone::utcZoneId(), TimeZone::parseWallClock(text, pattern), zoneCode);
    // Keeps the digits and marks them as UTC, so the epoch value counted from them does not depend
    // on the machine's zone. An invalid time skips this and stays invalid, which toUtcSecs and
    // toUtcMSecs turn into InvalidTime.
    if (utc.isValid())
        utc.setOffsetFromUtc(0);
    return utc;
}

qint64 DateTime::toUtcSecs(const QString& text, const QString& zoneCode, const QString& pattern)
{
    const QDateTime utc = toUtc(text, zoneCode, pattern);
    return utc.isValid() ? utc.toSecsSinceEpoch() : InvalidTime;
}

qint64 DateTime::toUtcMSecs(const QString& text, const QString& zoneCode, const QString& pattern)
{
    const QDateTime utc = toUtc(text, zoneCode, pattern);
    return utc.isValid() ? utc.toMSecsSinceEpoch() : InvalidTime;
}

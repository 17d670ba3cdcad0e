#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <limits>

// Meeting dates, times and durations, formatted the same way everywhere. Zone work is TimeZone's.
class DateTime : public QObject
{
    Q_OBJECT
public:
    explicit DateTime(QObject* parent = nullptr);

    // C-locale formatting and parsing; note the pattern comes first.
    static QString toText(const QString& pattern, const QDateTime& dt);
    static QDateTime fromText(const QString& pattern, const QString& text);

    // "yyyy-MM-dd  hh:mm", two blanks and the zone's label; the digits are the wall clock of that zone
    // (an empty code stands for "56").
    static QString meetingTimeText(qint64 secsSinceEpoch, const QString& zoneCode);
    // The moment as the wall clock of the meeting's zone shows it; a meeting without a known zone code
    // keeps the machine's own clock.
    static QDateTime inMeetingZone(qint64 secsSinceEpoch, const QString& zoneCode);
    static QString durationBetween(qint64 startSecs, qint64 endSecs);
    static QString durationText(qint64 seconds);
    static QString formatDuration(qint64 seconds);

    // What toUtcSecs and toUtcMSecs give for a text that does not match its pattern or a zone code without an
    // offset; the same on every machine (Qt's own value for an invalid time depends on the machine's zone).
    // No real time is this far from the epoch, so callers compare with it.
    static constexpr qint64 InvalidTime = std::numeric_limits<qint64>::min();

    // The text read as a wall-clock time in the zone, as seconds (milliseconds) since the epoch, or InvalidTime.
    static qint64 toUtcSecs(const QString& text, const QString& zoneCode, const QString& pattern);
    static qint64 toUtcMSecs(const QString& text, const QString& zoneCode, const QString& pattern);

private:
    static QDateTime toUtc(const QString& text, const QString& zoneCode, const QString& pattern);
};

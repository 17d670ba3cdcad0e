#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTime>

// (code, label in the current language)
using TimeZoneEntry = QPair<QString, QString>;

// The 77 fixed meeting time zones of ":/res/timezone.json". Offsets come from the labels' "(GMT±hh:mm)"
// prefix, not from a time-zone database: no daylight-saving rules. "56" (Beijing) is the default zone,
// "26" stands for universal time.
class TimeZone : public QObject
{
    Q_OBJECT
public:
    explicit TimeZone(QObject* parent = nullptr);

    // Offset parsed from a label. `time` is invalid when the label carries none (unknown code, missing table).
    struct Offset
    {
        QTime time;
        bool east = true;

        bool isValid() const { return time.isValid(); }
        // East positive; 0 when invalid.
        qint64 signedSeconds() const;
    };

    static QList<TimeZoneEntry> zoneList();
    static QString labelOf(const QString& code);
    static QString zoneLabel(const QString& code);
    static QString gmtText(const QString& code);
    static Offset gmtOffset(const QString& code);
    static QString localZoneId();
    static QString utcZoneId();

    // Moves the wall-clock fields from the source zone to the target zone; the time spec is kept.
    // Equal codes return `dt` untouched; a code without an offset gives an invalid date-time.
    static QDateTime convert(const QString& targetCode, const QDateTime& dt, const QString& sourceCode);
    static QDateTime convertText(const QString& targetCode, const QString& text, const QString& pattern,
                                 const QString& sourceCode);
    static QDateTime toTargetZone(const QDateTime& dt, const QString& code);
    static QDateTime toTargetZoneFromText(const QString& text, const QString& pattern, const QString& code);
    static QDateTime fromTargetZone(const QString& code, const QDateTime& dt);
    static QDateTime fromTargetZoneText(const QString& code, const QString& text, const QString& pattern);

    // The text read with the pattern as wall-clock fields in UTC, so that a local daylight-saving gap
    // cannot make a valid meeting time invalid. Invalid when the text does not match.
    static QDateTime parseWallClock(const QString& text, const QString& pattern);

    // Now as a wall clock of the zone: the UTC clock (CalendarClock's, so tests can set it) moved by the
    // zone's table offset. The computer's own zone plays no part, so a computer whose offset the table
    // lacks still gets a time. Invalid for a code without an offset.
    static QDateTime nowInZone(const QString& code);
    // The instant of a wall-clock time of the zone, in milliseconds since 1970-01-01 UTC, read at the
    // zone's table offset (not at the computer's). 0 for an invalid time or a code without an offset.
    static qint64 epochMsOfWallClock(const QDateTime& wall, const QString& code);
    // Seconds from wall clock `from` to wall clock `to`, both of one zone, counted on their fields alone.
    static qint64 wallSecsTo(const QDateTime& from, const QDateTime& to);
};

/*
 * Turns zone codes into labels and fixed offsets, and moves wall-clock times between zones by
 * those offsets. zoneList builds the labels from the table, and a zone's offset is read from the
 * text in its label's parentheses. The text conversions parse and shift in UTC and switch to local
 * time only as the last step, so the computer's daylight-saving rules do not disturb the
 * arithmetic. The table is kept after its first use, while the session language is asked for at
 * each listing.
 */
#include "Tools/util/TimeZone.h"

#include "Tools/calendar/CalendarClock.h"
#include "Tools/session/SessionContext.h"
#include "Tools/util/AppResources.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTimeZone>

namespace {

const QString kDefaultZone = QStringLiteral("56");
const QString kUtcZone = QStringLiteral("26");

// The resource never changes while the program runs: parse it once.
const QJsonArray& zoneTable()
{
    static const QJsonArray table = [] {
        initAppResources();
        QFile file(QStringLiteral(":/res/timezone.json"));
        // A failed open leaves an empty table for the rest of the process, so labels come back
        // empty and offsets invalid.
        if (!file.open(QIODevice::ReadOnly))
            return QJsonArray();
        return QJsonDocument::fromJson(file.readAll()).array();
    }();
    return table;
}

// Read anew on each call, so a language change shows in the next list. Languages other than these
// two get the "cn" labels.
QString labelMember()
{
    const QString language = SessionContext::current()->sessionLanguage();
    if (language == QLatin1String("en-US"))
        return QStringLiteral("en");
    if (language == QLatin1String("zh-TW"))
        return QStringLiteral("tw");
    return QStringLiteral("cn");
}

// Builds a date-time from the given fields with the given spec; `like` supplies the offset or the
// zone when the spec needs one.
QDateTime withSpecOf(Qt::TimeSpec spec, const QDateTime& like, const QDate& date, const QTime& time)
{
    QDateTime result;
    switch (spec) {
    case Qt::OffsetFromUTC:
        result = QDateTime(date, time, Qt::OffsetFromUTC, like.offsetFromUtc());
        break;
    case Qt::TimeZone:
        result = QDateTime(date, time, like.timeZone());
        break;
    default:
        result = QDateTime(date, time, spec);
        break;
    }
    // A wall clock that the machine's own zone skips (daylight-saving gap) cannot be local time:
    // keep the digits in UTC rather than lose the meeting time.
    return result.isValid() ? result : QDateTime(date, time, Qt::UTC);
}

// Adds seconds to the wall-clock fields (in UTC arithmetic, so local daylight-saving rules play no part).
QDateTime shiftWallClock(const QDateTime& dt, qint64 seconds)
{
    if (!dt.isValid())
        return dt;
    // The fields are relabelled as UTC, not converted: 31 January 20:00 plus 28800 seconds becomes
    // 1 February 04:00, then gets its old spec back.
    const QDateTime shifted = QDateTime(dt.date(), dt.time(), Qt::UTC).addSecs(seconds);
    return withSpecOf(dt.timeSpec(), dt, shifted.date(), shifted.time());
}

// The text as QDateTime::fromString reads it (local time), built from the UTC-safe parse.
QDateTime asLocal(const QDateTime& wallClock)
{
    if (!wallClock.isValid())
        return wallClock;
    return withSpecOf(Qt::LocalTime, wallClock, wallClock.date(), wallClock.time());
}

} // namespace

TimeZone::TimeZone(QObject* parent) : QObject(parent) {}

qint64 TimeZone::Offset::signedSeconds() const
{
    if (!isValid())
        return 0;
    // "(GMT-03:30)" is held as 03:30 with east false and gives -12600.
    const qint64 length = time.hour() * 3600 + time.minute() * 60 + time.second();
    return east ? length : -length;
}

QList<TimeZoneEntry> TimeZone::zoneList()
{
    const QString member = labelMember();
    const bool traditional = member == QLatin1String("tw");
    QList<TimeZoneEntry> list;
    for (const QJsonValue& value : zoneTable()) {
        const QJsonObject row = value.toObject();
        QString label = row.value(member).toString();
        // The table carries no traditional-Chinese labels: show the Chinese ones rather than nothing.
        if (traditional && label.isEmpty())
            label = row.value(QStringLiteral("cn")).toString();
        list.append(TimeZoneEntry(row.value(QStringLiteral("code")).toString(), label));
    }
    return list;
}

// The first row with the code wins; an unknown or empty code gives an empty string.
QString TimeZone::labelOf(const QString& code)
{
    for (const TimeZoneEntry& entry : zoneList()) {
        if (entry.first == code)
            return entry.second;
    }
    return QString();
}

// Unlike labelOf, takes an empty code as the default zone.
QString TimeZone::zoneLabel(const QString& code)
{
    return labelOf(code.isEmpty() ? kDefaultZone : code);
}

// Cuts out the first parenthesised part, brackets included: "(GMT+08:00) Name" gives
// "(GMT+08:00)". A label without a complete pair is returned whole.
QString TimeZone::gmtText(const QString& code)
{
    const QString label = zoneLabel(code);
    const int open = label.indexOf(QLatin1Char('('));
    const int close = open < 0 ? -1 : label.indexOf(QLatin1Char(')'), open);
    if (open < 0 || close < 0)
        return label;
    return label.mid(open, close - open + 1);
}

TimeZone::Offset TimeZone::gmtOffset(const QString& code)
{
    // Goes through labelOf, so an empty code gives an invalid offset here and not the default
    // zone's.
    const QString label = labelOf(code);
    QString inner;
    bool collecting = false;
    bool closed = false;
    for (const QChar c : label) {
        if (c == QLatin1Char('(')) {
            collecting = true;
        } else if (c == QLatin1Char(')')) {
            closed = true;
            break;
        } else if (collecting) {
            inner.append(c);
        }
    }
    Offset offset;
    // Without a closing bracket the text may be cut short, so the offset stays invalid.
    if (!closed)
        return offset;
    if (inner == QLatin1String("GMT")) {
        offset.time = QTime(0, 0);
    } else if (inner.startsWith(QLatin1String("GMT+"))) {
        // mid(4) skips "GMT+", leaving for instance "08:00". Text that does not fit the pattern
        // gives an invalid time, and so an invalid offset.
        offset.time = QTime::fromString(inner.mid(4), QStringLiteral("HH:mm"));
    } else if (inner.startsWith(QLatin1String("GMT-"))) {
        offset.east = false;
        offset.time = QTime::fromString(inner.mid(4), QStringLiteral("HH:mm"));
    }
    return offset;
}

QString TimeZone::localZoneId()
{
    // The machine's real offset, daylight saving included: mktime(gmtime(now)) plus a flat hour for DST
    // finds no row for zones whose summer shift is not an hour (Lord Howe Island: +10:30 -> +11:00).
    const int offset = QDateTime::currentDateTime().offsetFromUtc();
    // Builds the label start to look for: 19800 seconds gives "(GMT+05:30)", and zero gives
    // "(GMT)" without digits.
    QString prefix = QStringLiteral("(GMT");
    if (offset != 0) {
        prefix += offset > 0 ? QLatin1Char('+') : QLatin1Char('-');
        prefix += QLocale::c().toString(QTime(0, 0).addSecs(qAbs(offset)), QStringLiteral("hh:mm"));
    }
    // The bracket makes the match exact; without it a zero offset would match each label starting
    // with "(GMT".
    prefix += QLatin1Char(')');
    for (const TimeZoneEntry& entry : zoneList()) {
        // Zones sharing an offset cannot be told apart here, so the first in table order is
        // returned; with no match the result is empty.
        if (entry.second.startsWith(prefix))
            return entry.first;
    }
    return QString();
}

QString TimeZone::utcZoneId() { return kUtcZone; }

QDateTime TimeZone::convert(const QString& targetCode, const QDateTime& dt, const QString& sourceCode)
{
    // Equal codes return before any lookup, so this case works even for a code the table lacks.
    if (targetCode == sourceCode)
        return dt;
    const Offset source = gmtOffset(sourceCode);
    const Offset target = gmtOffset(targetCode);
    if (!source.isValid() || !target.isValid())
        return QDateTime();
    // From +01:00 to +08:00 the shift is 28800 - 3600 = 25200 seconds, so 10:00 becomes 17:00.
    return shiftWallClock(dt, target.signedSeconds() - source.signedSeconds());
}

QDateTime TimeZone::convertText(const QString& targetCode, const QString& text, const QString& pattern,
                                const QString& sourceCode)
{
    // Local time is applied last: parsing straight into it could lose a source time that falls in
    // the computer's daylight-saving gap.
    return asLocal(convert(targetCode, parseWallClock(text, pattern), sourceCode));
}

// The target is the default zone; `code` names the zone that `dt` is given in.
QDateTime TimeZone::toTargetZone(const QDateTime& dt, const QString& code)
{
    if (code == kDefaultZone)
        return dt;
    return convert(kDefaultZone, dt, code);
}

QDateTime TimeZone::toTargetZoneFromText(const QString& text, const QString& pattern, const QString& code)
{
    return convertText(kDefaultZone, text, pattern, code);
}

// The reverse of toTargetZone: `dt` is in the default zone and the result in the zone of `code`.
QDateTime TimeZone::fromTargetZone(const QString& code, const QDateTime& dt)
{
    return convert(code, dt, kDefaultZone);
}

QDateTime TimeZone::fromTargetZoneText(const QString& code, const QString& text, const QString& pattern)
{
    // Without a code there is no shift, and the text keeps its digits.
    if (code.isEmpty())
        return asLocal(parseWallClock(text, pattern));
    return convertText(code, text, pattern, kDefaultZone);
}

QDateTime TimeZone::parseWallClock(const QString& text, const QString& pattern)
{
    // Reading the text with an explicit "Z" keeps Qt from checking it against the local zone.
    const QDateTime utc = QDateTime::fromString(text + QStringLiteral(" Z"), pattern + QStringLiteral(" t"));
    if (utc.isValid())
        return utc;
    const QDateTime plain = QDateTime::fromString(text, pattern);
    if (!plain.isValid())
        return plain;
    // The fallback read the text as local time; its fields are relabelled as UTC so that both ways
    // return the same spec.
    return QDateTime(plain.date(), plain.time(), Qt::UTC);
}

QDateTime TimeZone::nowInZone(const QString& code)
{
    const Offset offset = gmtOffset(code);
    if (!offset.isValid())
        return QDateTime();
    const QDateTime utc = CalendarClock::now().toUTC().addSecs(offset.signedSeconds());
    // The result carries the zone's digits under a local spec, so it is not the real instant;
    // epochMsOfWallClock with the same code gives that.
    return asLocal(QDateTime(utc.date(), utc.time(), Qt::UTC));
}

qint64 TimeZone::epochMsOfWallClock(const QDateTime& wall, const QString& code)
{
    const Offset offset = gmtOffset(code);
    if (!wall.isValid() || !offset.isValid())
        return 0;
    // 1970-01-01 09:00 at +08:00 is 32400000 - 28800000 = 3600000.
    return QDateTime(wall.date(), wall.time(), Qt::UTC).toMSecsSinceEpoch() - offset.signedSeconds() * 1000;
}

qint64 TimeZone::wallSecsTo(const QDateTime& from, const QDateTime& to)
{
    // Both specs are ignored: 23:30 to 00:15 the next day is 2700, and the result is negative when
    // `to` is earlier.
    return QDateTime(from.date(), from.time(), Qt::UTC).secsTo(QDateTime(to.date(), to.time(), Qt::UTC));
}

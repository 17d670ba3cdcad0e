/*
 * Builds the share links and date texts of a meeting and gathers them, with the stored values,
 * into the content of an invitation. A link takes its number and its random from the same join
 * link; the stored meeting number is only the fallback, and the random is used only when the
 * matching password is set. Everything is computed from inviteInfo at the time of the call, so
 * that record has to be filled first.
 */
#include "Model/MeetingBean.h"

#include "Tools/net/ServiceAddress.h"
#include "Tools/report/ReportUser.h"
#include "Tools/util/Utils.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QUrl>
#include <QUrlQuery>

namespace {
// Monday first, as QDate::dayOfWeek counts.
const char* const kWeekdays[2][7] = {
    {QT_TRANSLATE_NOOP("MeetingBean", "星期一"), QT_TRANSLATE_NOOP("MeetingBean", "星期二"),
     QT_TRANSLATE_NOOP("MeetingBean", "星期三"), QT_TRANSLATE_NOOP("MeetingBean", "星期四"),
     QT_TRANSLATE_NOOP("MeetingBean", "星期五"), QT_TRANSLATE_NOOP("MeetingBean", "星期六"),
     QT_TRANSLATE_NOOP("MeetingBean", "星期日")},
    {QT_TRANSLATE_NOOP("MeetDetailBean", "星期一"), QT_TRANSLATE_NOOP("MeetDetailBean", "星期二"),
     QT_TRANSLATE_NOOP("MeetDetailBean", "星期三"), QT_TRANSLATE_NOOP("MeetDetailBean", "星期四"),
     QT_TRANSLATE_NOOP("MeetDetailBean", "星期五"), QT_TRANSLATE_NOOP("MeetDetailBean", "星期六"),
     QT_TRANSLATE_NOOP("MeetDetailBean", "星期日")}};
// The macro only marks the text for translation; the lookup happens in localDateText. Index 0 is
// the "MeetingBean" context and 1 "MeetDetailBean", as in kWeekdays.
const char* const kDateTemplates[2] = {QT_TRANSLATE_NOOP("MeetingBean", "%1-%2-%3 %4"),
                                       QT_TRANSLATE_NOOP("MeetDetailBean", "%1-%2-%3 %4")};
} // namespace

MeetingBean::MeetingBean() = default;

MeetingBean::~MeetingBean() = default;

QString MeetingBean::shareUrl(const QString& joinUri, const QString& random) const
{
    QString number = Utils::meetingIdFromLink(QUrl(joinUri, QUrl::TolerantMode).path(QUrl::FullyDecoded));
    if (number.isEmpty())
        number = inviteInfo.conferenceId;
    // The number and the location come from outside: encoded, they cannot add path segments or query items.
    // Without a number there is no link.
    const QString link = ServiceAddress::current()
                             .path(QStringLiteral("/share"))
                             .segment(number)
                             .query(QStringLiteral("xlocation"), ReportUser::current().xlocation)
                             .toString();
    // Both values go in with one arg call: chained calls would take a percent code in the link,
    // such as %20, for a place marker. The random is still encoded and must not be encoded again.
    return random.isEmpty() || link.isEmpty() ? link : QStringLiteral("%1&random=%2").arg(link, random);
}

QString MeetingBean::guestShareUrl() const { return shareUrl(inviteInfo.guestJoinUri, guestRandom()); }

QString MeetingBean::audienceShareUrl() const { return shareUrl(inviteInfo.audienceJoinUri, audienceRandom()); }

QString MeetingBean::randomFromUrl(const QString& url) const
{
    // Left encoded because shareUrl appends it as it is; a link without the item gives empty text.
    return QUrlQuery(QUrl(url, QUrl::TolerantMode).query()).queryItemValue(QStringLiteral("random"), QUrl::FullyEncoded);
}

QString MeetingBean::guestRandom() const
{
    // Without a guest password the random is left out even if the join link carries one.
    return inviteInfo.generalPassword.isEmpty() ? QString() : randomFromUrl(inviteInfo.guestJoinUri);
}

QString MeetingBean::audienceRandom() const
{
    return inviteInfo.audiencePassword.isEmpty() ? QString() : randomFromUrl(inviteInfo.audienceJoinUri);
}

InvitationContent MeetingBean::invitationContent() const
{
    InvitationContent content;
    content.subject = inviteInfo.subject;
    content.startSecs = inviteInfo.startSecs;
    content.timeZoneID = inviteInfo.timeZoneID;
    // The shown number may be the personal one, while the links below prefer the number in the
    // join link.
    content.number = inviteInfo.displayNumber();
    content.generalPassword = inviteInfo.generalPassword;
    content.audiencePassword = inviteInfo.audiencePassword;
    content.webinar = inviteInfo.webinar;
    content.guestLink = guestShareUrl();
    content.audienceLink = audienceShareUrl();
    return content;
}

void MeetingBean::reset()
{
    // The join links stay, so shareUrl can still take a number from them after this.
    joinedConferenceId = QString();
    inviteInfo.conferenceId = QString();
}

QString MeetingBean::startDateText(bool withTime) const
{
    return localDateText(inviteInfo.startSecs, withTime, "MeetingBean");
}

QString MeetingBean::localDateText(qint64 secsSinceEpoch, bool withTime, const char* context)
{
    // Any other context uses the second table, whose texts are marked for "MeetDetailBean" only.
    const int table = qstrcmp(context, "MeetingBean") == 0 ? 0 : 1;
    const QDateTime local = QDateTime::fromSecsSinceEpoch(secsSinceEpoch, Qt::LocalTime);
    const QDate date = local.date();
    // An invalid date has weekday 0, which would index the table at -1; Monday stands in.
    const int weekday = date.isValid() ? date.dayOfWeek() : 1;
    // Monday 4 March 2024 has weekday 1, so index 0, and month and day are padded to "03" and
    // "04".
    QString text = QCoreApplication::translate(context, kDateTemplates[table])
                       .arg(date.year())
                       .arg(date.month(), 2, 10, QLatin1Char('0'))
                       .arg(date.day(), 2, 10, QLatin1Char('0'))
                       .arg(QCoreApplication::translate(context, kWeekdays[table][weekday - 1]));
    if (withTime) {
        const QTime time = local.time();
        text = QStringLiteral("%1 %2:%3")
                   .arg(text)
                   .arg(time.hour(), 2, 10, QLatin1Char('0'))
                   .arg(time.minute(), 2, 10, QLatin1Char('0'));
    }
    return text;
}

/*
 * Builds the share links for guests and for the audience out of inviteInfo. Each public link
 * getter hands shareUrl() its own join link, with the random read from that link only when the
 * matching password is set.
 */
#include "MeetingBean.h"

#include "DataCenter.h"
#include "ReportUser.h"
#include "Utils.h"

#include <QUrl>
#include <QUrlQuery>

MeetingBean::MeetingBean() = default;

MeetingBean::~MeetingBean() = default;

QString MeetingBean::shareUrl(const QString& joinUri, const QString& random) const
{
    QString number = Utils::meetingIdFromLink(QUrl(joinUri, QUrl::TolerantMode).path(QUrl::FullyDecoded));
    // A join link that yields no number falls back on the meeting number.
    if (number.isEmpty())
        number = inviteInfo.conferenceId;
    const QString link = QStringLiteral("%1/share/%2?xlocation=%3")
                             .arg(DataCenter::instance()->serverInfo.serverBaseUrl, number, ReportUser::current().xlocation);
    // Both values go into one arg() call, so a percent sequence inside the link is not taken for a
    // placeholder.
    return random.isEmpty() ? link : QStringLiteral("%1&random=%2").arg(link, random);
}

QString MeetingBean::guestShareUrl() const { return shareUrl(inviteInfo.guestJoinUri, guestRandom()); }

QString MeetingBean::audienceShareUrl() const { return shareUrl(inviteInfo.audienceJoinUri, audienceRandom()); }

QString MeetingBean::randomFromUrl(const QString& url) const
{
    // The value keeps its percent escapes, so shareUrl() can append it unchanged.
    return QUrlQuery(QUrl(url, QUrl::TolerantMode).query()).queryItemValue(QStringLiteral("random"), QUrl::FullyEncoded);
}

QString MeetingBean::guestRandom() const
{
    return inviteInfo.generalPassword.isEmpty() ? QString() : randomFromUrl(inviteInfo.guestJoinUri);
}

QString MeetingBean::audienceRandom() const
{
    return inviteInfo.audiencePassword.isEmpty() ? QString() : randomFromUrl(inviteInfo.audienceJoinUri);
}

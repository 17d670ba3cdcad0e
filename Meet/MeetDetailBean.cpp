/*
 * Turns one meeting's detail answer into public fields and builds the share links of its
 * invitation. The JSON constructor fills the fields once; nothing here writes them back to JSON.
 * The invitation record stands apart: the constructor leaves inviteInfo alone, so the start text
 * and both links depend on whoever fills it afterwards. Both link getters go through shareUrl,
 * which takes the server address and the user's location at the moment of the call, so a link is
 * built anew each time.
 */
#include "Meet/MeetDetailBean.h"

#include "Model/MeetingBean.h"
#include "Model/MeetJson.h"
#include "QsLog/Logger.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/report/ReportUser.h"

MeetDetailBean::MeetDetailBean(QObject* parent) : QObject(parent) {}

MeetDetailBean::MeetDetailBean(const QJsonObject& json, QObject* parent) : QObject(parent)
{
    // Reads by type, without conversion: a missing key or a JSON number gives an empty text, so 5
    // doesn't become "5".
    auto text = [&json](const char* key) { return json.value(QLatin1String(key)).toString(); };
    // Only a JSON true counts; a missing key, the number 1 and the text "true" all give false.
    auto flag = [&json](const char* key) { return json.value(QLatin1String(key)).toBool(false); };
    auto secret = [&json](const char* key) { return MeetJson::decrypted(json.value(QLatin1String(key))); };
    audioTransFileExist = flag("audioTransFileExist");
    audioTransStatus = text("audioTransStatus");
    canAudioTrans = flag("canAudioTrans");
    canLive = flag("canLive");
    chairman = flag("chairman");
    chairmanAccount = secret("chairmanAccount");
    chairmanAttendeeId = text("chairmanAttendeeId");
    chairmanUserId = text("chairmanUserId");
    chairmanUserName = secret("chairmanUserName");
    confUri = text("confUri");
    creatorAccount = secret("creatorAccount");
    creatorUserId = text("creatorUserId");
    creatorName = secret("creatorName");
    duration = MeetJson::number(json.value(QLatin1String("duration")));
    liveStatus = text("liveStatus");
    lockStatus = flag("lockStatus");
    meetingContent = text("meetingContent");
    meetingEndTime = text("meetingEndTime");
    meetingId = text("meetingId");
    meetingPassword = secret("meetingPassword");
    meetingStartTime = text("meetingStartTime");
    meetingStatus = text("meetingStatus");
    meetingTheme = text("meetingTheme");
    muteStatus = flag("muteStatus");
    recordFileExist = flag("recordFileExist");
    recordStatus = text("recordStatus");
    meetingMode = text("meetingMode");
    onlyChairmanAssist = flag("onlyChairmanAssist");
    hasAttendeeAssist = flag("hasAttendeeAssist");
    allowChangeName = flag("allowChangeName");
    chatGroupId = text("chatGroupId");
    chatStatus = text("chatStatus");
    multiScreenMode = text("multiScreenMode");
    // The member's default of true holds only for a bean made without JSON: here a missing key
    // gives false.
    questionsAnonymous = flag("questionsAnonymous");
    visibleStatus = text("visibleStatus");
    shareCode = text("shareCode");
    useShareCode = flag("useShareCode");
    notifyGroupId = text("notifyGroupId");
    // A missing key or a value that is no object comes back as an empty object, so the one check
    // below covers both and the default count stays.
    const QJsonObject counts = json.value(QLatin1String("meetingJoinerCount")).toObject();
    if (!counts.isEmpty())
        meetingJoinerCount = MeetingJoinerCount::fromJson(counts);
    meetingSort = text("meetingSort");
    meetingRole = text("meetingRole");
    waitingRoom = flag("waitingRoom");
    watermark = flag("watermark");
    liveId = text("liveId");
    liveSet = flag("liveSet");
    releaseMute = flag("releaseMute");
    silentJoin = flag("silentJoin");
    attendanceExist = flag("attendanceExist");
    timeZone = text("timeZone");
    deviceType = text("deviceType");
    shareIdPassword = flag("shareIdPassword");
}

// The invitation's passwords and join links keep their values; with the number gone, both link
// getters have nothing to build on until a new one is set.
void MeetDetailBean::reset()
{
    additionalText = QString();
    inviteInfo.conferenceId = QString();
}

// Works from inviteInfo.startSecs, not from the meetingStartTime text of the answer, so the two
// agree only when both were filled for the same meeting.
QString MeetDetailBean::startTimeText(bool withTime) const
{
    return MeetingBean::localDateText(inviteInfo.startSecs, withTime, "MeetDetailBean");
}

QString MeetDetailBean::lastPathSegment(const QString& text)
{
    const int index = text.lastIndexOf(QLatin1Char('/'));
    // The position only: the segment is the share key.
    APP_LOG(LOG_DEBUG, QStringLiteral("vustr:, index:%1").arg(index));
    // "a/b/c123" has its last slash at 3 and a size of 8, so the result is "c123". In "a/b/" the
    // slash at 3 is the last character, and the whole text is returned, as it is for a text
    // without a slash.
    if (index >= 0 && index < text.size() - 1)
        return text.mid(index + 1);
    return text;
}

QString MeetDetailBean::shareUrl(const QString& password, const QString& joinUri) const
{
    // Encoded, the number and the location cannot add path segments or query items; without a number
    // there is no link.
    const QString link = ServiceAddress::current()
                             .path(QStringLiteral("/share"))
                             .segment(inviteInfo.conferenceId)
                             .query(QStringLiteral("xlocation"), ReportUser::current().xlocation)
                             .toString();
    // The password is only a switch here and never enters the link itself. An empty join link also
    // ends in an empty key.
    const QString key = password.isEmpty() ? QString() : lastPathSegment(joinUri);
    // The two-argument arg fills both places in one pass. Chained calls would search the inserted
    // link again and could take an encoded "%2F" in it for the place of the key.
    return key.isEmpty() || link.isEmpty() ? link : QStringLiteral("%1&key=%2").arg(link, key);
}

QString MeetDetailBean::guestShareUrl() const { return shareUrl(inviteInfo.generalPassword, inviteInfo.guestJoinUri); }

QString MeetDetailBean::audienceShareUrl() const
{
    return shareUrl(inviteInfo.audiencePassword, inviteInfo.audienceJoinUri);
}

#pragma once

#include "Model/MeetingInviteInfo.h"
#include "Meet/MeetingJoinerCount.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

// One prepared or running meeting's detail, with an invitation record for its share links.
class MeetDetailBean : public QObject
{
    Q_OBJECT
public:
    explicit MeetDetailBean(QObject* parent = nullptr);
    // Every key read, present or not; names and the password arrive encrypted by the service.
    MeetDetailBean(const QJsonObject& json, QObject* parent = nullptr);

    // Empties the additional text and the invitation's meeting number.
    void reset();
    // The invitation's start in local time: "2024-01-01 星期一", with " 12:05" when `withTime`.
    QString startTimeText(bool withTime) const;
    // "<server base>/share/<number>?xlocation=<user's xlocation>", with "&key=<last segment of the join
    // link>" when the meeting has the matching password. The number and the location are percent-encoded.
    QString guestShareUrl() const;
    QString audienceShareUrl() const;

    bool audioTransFileExist = false;
    QString audioTransStatus;
    bool canAudioTrans = false;
    bool canLive = false;
    bool chairman = false;
    QString chairmanAccount;
    QString chairmanAttendeeId;
    QString chairmanUserId;
    QString chairmanUserName;
    QString confUri;
    QString creatorAccount;
    QString creatorUserId;
    QString creatorName;
    int duration = 0;
    QString liveStatus;
    bool lockStatus = false;
    QString meetingContent;
    QString meetingEndTime;
    QString meetingId;
    QString meetingPassword;
    QString meetingStartTime;
    QString meetingStatus;
    QString meetingTheme;
    bool muteStatus = false;
    bool recordFileExist = false;
    QString recordStatus;
    QString meetingMode;
    bool onlyChairmanAssist = false;
    bool hasAttendeeAssist = false;
    bool allowChangeName = false;
    QString chatGroupId;
    QString chatStatus;
    QString multiScreenMode;
    MeetingJoinerCount meetingJoinerCount; // read only from a non-empty object
    QString meetingRole;
    QString meetingSort;
    bool waitingRoom = false;
    bool watermark = false;
    bool questionsAnonymous = true;
    QString visibleStatus;
    QString liveId;
    bool liveSet = false;
    bool releaseMute = false;
    bool silentJoin = false;
    bool attendanceExist = false;
    QString timeZone;
    QString deviceType;
    bool shareIdPassword = false;
    QString shareCode = QLatin1String("");
    bool useShareCode = false;
    QString notifyGroupId;
    QString additionalText; // not read; emptied by reset
    MeetingInviteInfo inviteInfo;

private:
    QString shareUrl(const QString& password, const QString& joinUri) const;
    static QString lastPathSegment(const QString& text);
};

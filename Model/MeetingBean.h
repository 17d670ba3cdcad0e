#pragma once

#include "Model/MeetingDetailReply.h"
#include "Model/MeetingInviteInfo.h"
#include "Tools/util/InvitationContent.h"

#include <QObject>

// The invitation and share record of one meeting. The session's current meeting lives by value in DataCenter.
class MeetingBean : public QObject
{
    Q_OBJECT
public:
    MeetingBean();
    ~MeetingBean() override;

    QString joinedConferenceId; // the meeting the start controller last created or joined
    MeetingInviteInfo inviteInfo;
    MeetingDetailReply detail; // kept empty

    // Share links shown in invitations: "<server base>/share/<id>?xlocation=<user's xlocation>", with
    // "&random=<value>" when the meeting has the matching password and its join link carries a random.
    // The number and the location are percent-encoded.
    QString guestShareUrl() const;
    QString audienceShareUrl() const;
    QString randomFromUrl(const QString& url) const;
    QString guestRandom() const;
    QString audienceRandom() const;
    // What Utils::meetingInvitationText shows of this meeting: the invitation record's values and both
    // share links.
    InvitationContent invitationContent() const;

    // After a meeting: no meeting number until the next meeting's information arrives; the rest stays.
    void reset();
    // The start in local time: "2024-03-04 星期一", with " 09:05" when `withTime`.
    QString startDateText(bool withTime) const;

    // The date text of an instant in local time, the template and weekday names translated in `context`.
    static QString localDateText(qint64 secsSinceEpoch, bool withTime, const char* context);

private:
    QString shareUrl(const QString& joinUri, const QString& random) const;
};

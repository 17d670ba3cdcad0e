#pragma once

#include "MeetingInviteInfo.h"

#include <QObject>

// The invitation and share record of one meeting. The session's current meeting lives by value in DataCenter.
class MeetingBean : public QObject
{
    Q_OBJECT
public:
    MeetingBean();
    ~MeetingBean() override;

    MeetingInviteInfo inviteInfo;

    // Forgets the meeting (its end).
    void reset() { inviteInfo = MeetingInviteInfo(); }

    // Share links shown in invitations: "<server base>/share/<id>?xlocation=<user's xlocation>", with
    // "&random=<value>" when the meeting has the matching password and its join link carries a random.
    QString guestShareUrl() const;
    QString audienceShareUrl() const;
    QString randomFromUrl(const QString& url) const;
    QString guestRandom() const;
    QString audienceRandom() const;

private:
    QString shareUrl(const QString& joinUri, const QString& random) const;
};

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
};

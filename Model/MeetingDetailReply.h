#pragma once

#include "Model/MeetingDetailRecord.h"
#include "Model/ParticipantInfoRecord.h"

#include <QJsonObject>
#include <QList>

// A meeting detail answer (ServicePaths::meetingDetail, historyDetail): the meeting and
// its invited participants; also the body of a modify request.
class MeetingDetailReply
{
public:
    MeetingDetailReply() = default;
    // The whole top-level answer object; a missing "meeting" leaves a default record, a missing
    // "participantInfos" no participants.
    explicit MeetingDetailReply(const QJsonObject& reply);

    // The meeting object of a modify request: exactly thirteen keys.
    QJsonObject toJson() const;

    MeetingDetailRecord meeting;
    QList<ParticipantInfoRecord> participantInfos;
};

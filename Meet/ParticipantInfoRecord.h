#pragma once

#include <QString>

// One meeting participant as a meeting-detail answer lists it ("participantInfos"). Lists hand records
// out by value; a default record is empty, which the lazy list reads as "not loaded yet".
class ParticipantInfoRecord
{
public:
    QString accountId;

    bool hasAccountId() const { return !accountId.isEmpty(); }
};

#pragma once

#include <QJsonObject>

// The joiner counters of a meeting detail ("meetingJoinerCount").
struct MeetingJoinerCount
{
    int appCurrentCount = 0;
    int appCurrentOnlineCount = 0;
    int appTotalLimit = 0;
    int hdCurrentCount = 0;
    int hdCurrentOnlineCount = 0;
    int hdTotalLimit = 0;
    int joinerCurrentCount = 0;
    int joinerCurrentOnlineCount = 0;
    int joinerTotalLimit = 0;
    int audienceCurrentCount = 0;
    int audienceTotalLimit = 0;
    int attendeeCurrentCount = 0;
    int attendeeTotalLimit = 0;
    int queuerCurrentCount = 0;
    int queuerTotalLimit = 0;

    // All fifteen counters, each a whole JSON number or 0.
    static MeetingJoinerCount fromJson(const QJsonObject& counts);
};

/*
 * Reads a meeting detail answer and writes the meeting object of a modify request. The two
 * directions are not mirror images: toJson sends a selection of the record's members, and the
 * participants go out under "attendees" instead of "participantInfos".
 */
#include "Model/MeetingDetailReply.h"

#include <QJsonArray>

MeetingDetailReply::MeetingDetailReply(const QJsonObject& reply)
{
    const auto meetingIt = reply.constFind(QLatin1String("meeting"));
    // A "meeting" that is no object reads as an empty one and also ends in a default record.
    if (meetingIt != reply.constEnd())
        meeting = MeetingDetailRecord::fromJson(meetingIt.value().toObject());
    const auto participantsIt = reply.constFind(QLatin1String("participantInfos"));
    if (participantsIt != reply.constEnd()) {
        const QJsonArray array = participantsIt.value().toArray();
        participantInfos.reserve(array.size());
        for (const QJsonValue& element : array)
            participantInfos.append(ParticipantInfoRecord(element.toObject()));
    }
}

QJsonObject MeetingDetailReply::toJson() const
{
    QJsonArray attendees;
    // Uses the participant's short form, not toFullJson, and keeps the order.
    for (const ParticipantInfoRecord& participant : participantInfos)
        attendees.append(participant.toJson());
    QJsonObject o;
    o.insert(QStringLiteral("conferenceId"), meeting.conferenceId);
    o.insert(QStringLiteral("meetingContent"), meeting.meetingContent);
    o.insert(QStringLiteral("subject"), meeting.subject);
    o.insert(QStringLiteral("confConfigInfo"), meeting.confConfigInfo.toJson());
    o.insert(QStringLiteral("attendees"), attendees);
    // Sent unconverted, so the epoch milliseconds must already be in the member before this call.
    o.insert(QStringLiteral("startTime"), meeting.startTime);
    o.insert(QStringLiteral("mediaTypes"), meeting.mediaTypes);
    o.insert(QStringLiteral("conferenceState"), meeting.conferenceState);
    o.insert(QStringLiteral("webinar"), meeting.webinar);
    o.insert(QStringLiteral("timeZoneID"), meeting.timeZoneID);
    o.insert(QStringLiteral("vmrFlag"), meeting.vmrFlag);
    o.insert(QStringLiteral("vmrID"), meeting.vmrID);
    o.insert(QStringLiteral("autoRecord"), meeting.autoRecord);
    return o;
}

#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

class LocalService;

// Booking video meetings, over the seeded meetings of section "meetings" (see SeedMeetings):
//   "/middle/meeting/create" {the meeting object: "subject", "startTime" (epoch milliseconds as text),
//     "timeZoneID", "vmrFlag", "meetingContent", "autoRecord", "attendees", "confConfigInfo"}: a start at
//     least 300 s ahead is stored as a new booked meeting of the caller with its attendees; answers
//     {"conferenceId"}. 400 with "msg" for a start too near, an unreadable start or an empty subject.
//   "/middle/meeting/modify" {the modify object}: changes a booked meeting that has not started
//     ("coming"), of the caller, with a start 300 s ahead; 400 with "msg" otherwise.
// The detail answer ("/middle/meeting/detail", served with the agenda's paths) reads the booked fields
// through detailOf.
// A meeting's detail fields: "timeZoneID", "vmrFlag", "vmrConferenceId", "meetingContent", "autoRecord",
// "callInRestriction", "enableWaitingRoom", "allowGuestStartConf" and "participants" (the participant
// objects of the detail answer); "password" is its guest password.
class MeetBookingPaths
{
public:
    static void install(LocalService& service);

    // The detail answer of a stored meeting: {"meeting", "participantInfos"}. `creatorUserId` and
    // `creatorName` stand in for a meeting stored without participants.
    static QJsonObject detailOf(const QJsonObject& meeting, const QString& creatorUserId);
    // One participant object of a detail answer.
    static QJsonObject participant(const QString& accountId, const QString& name, int role, const QString& sms,
                                   const QString& btype = QStringLiteral("1"));

    static constexpr qint64 kMinimumLeadMs = 300 * 1000;
};

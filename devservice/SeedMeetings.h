#pragma once

#include <QDateTime>
#include <QJsonObject>

// The seeded meetings of the "meetings" section, by meeting number. Times are wall-clock times of zone
// "56" (GMT+08:00) as "yyyy-MM-dd hh:mm:ss", placed around the service's start so that "coming" ones lie
// ahead and "ended" ones behind. Each record:
//   "conferenceId", "subject", "startTime", "endTime", "state" ("coming" | "running" | "ended"),
//   "creator" (the creating account's mobile number), "creatorName", "imGroupId", "shareScreen" (bool),
//   "password" (may be empty), "random" (random join code, may be empty), "booked" (bool),
//   "isWebinar" (bool) with "guestPassword", "audiencePassword", "guestRandom", "audienceRandom",
//   and for a meeting the join check refuses: "errCode", "errMsg";
//   for the agenda: "vmrFlag" (1: held in the personal room "vmrConferenceId"), "meetingFrom" ("MAXHUB":
//   face to face), "chairs" (accounts chairing beside the creator), "chairPassword", "participants"
//   (how many are invited), "participantCount" (the count the detail names, when it differs),
//   "meetingContent", "timeZoneID" (a zone of its own: then "startTime" and "endTime" are its wall clock).
class SeedMeetings
{
public:
    static QJsonObject defaults(const QDateTime& now = QDateTime::currentDateTimeUtc());
    // `utc` as the service's wall-clock text of zone "56".
    static QString wallClock(const QDateTime& utc);
};

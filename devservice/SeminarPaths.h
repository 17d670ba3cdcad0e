#pragma once

#include <QJsonObject>
#include <QString>

class LocalService;

// Seminars, over the seeded meetings of section "meetings" whose "isWebinar" is true (see SeedMeetings):
//   "/middle/meeting/manage/" {the seminar body: "meetingTheme", "meetingContent", "meetingStartTime"
//     ("yyyy-MM-dd hh:mm:ss", zone "56"), "timeZone", "duration", "meetingPasswd" (RSA-encrypted with the
//     service's public key, PKCS#1 v1.5, Base64; "" for none), "silentJoin", "watermark", "meetingSort"
//     "SEMINAR", "attendees" (short forms)}: a start at least 300 s ahead and a password of 4-16 digits
//     store a new booked seminar of the caller; answers {"meetingId"}. 400 with "msg" otherwise.
//   "/middle/meeting/manage/<id>" with only {"meetingId"}: the seminar at the top level of the answer,
//     its password processed with the private key (PKCS#1 type 1, what the client's public decryption
//     undoes) and its attendees (the creator first) in their long form under "attendeeList".
//   "/middle/meeting/manage/<id>" with a full body: changes a coming seminar of the caller.
// A seminar's own fields in its meeting record: "timeZoneID", "guestPassword" (the meeting password, plain),
// "meetingContent", "silentJoin", "watermark", "duration" and "guests" (attendee objects in the long form).
class SeminarPaths
{
public:
    static void install(LocalService& service);

    // One guest in the long form the detail answer carries.
    static QJsonObject guest(const QString& userId, const QString& userName, const QString& mobile,
                             const QString& businessType = QStringLiteral("DESKTOP_CLIENT"));

    static constexpr qint64 kMinimumLeadSecs = 300;
};

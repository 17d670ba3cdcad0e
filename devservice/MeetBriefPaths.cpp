/*
 * Looks up one meeting by its number for a signed-in user and answers a short extract of it, with
 * a flag that compares the caller's account to the stored creator.
 */
#include "MeetBriefPaths.h"

#include "LocalService.h"
#include "RecordedRequest.h"
#include "SeedData.h"
#include "SessionPaths.h"

void MeetBriefPaths::install(LocalService& service)
{
    LocalService* s = &service;
    s->setHandler(QStringLiteral("POST"), QStringLiteral("/middle/meeting/brief"), [s](const RecordedRequest& r) {
        if (auto refused = SessionPaths::refuseWithoutToken(s->data(), r))
            return *refused;
        const QString number = r.json().value(QStringLiteral("conferenceId")).toString();
        const QJsonObject meeting = s->data().meeting(number);
        if (number.isEmpty() || meeting.isEmpty())
            return ScriptedAnswer::error(400, 400, QStringLiteral("会议不存在"));
        const QString account = s->data().recordForToken(r.bearerToken()).value(QStringLiteral("account")).toString();
        // The start loses its seconds by the cut to 16 characters. The account must be non-empty
        // for "isCreator", or a record without an account would match a meeting stored without a
        // creator.
        return ScriptedAnswer::ok(
            {{QStringLiteral("subject"), meeting.value(QStringLiteral("subject"))},
             {QStringLiteral("conferenceId"), meeting.value(QStringLiteral("conferenceId"))},
             {QStringLiteral("startTime"), meeting.value(QStringLiteral("startTime")).toString().left(16)},
             {QStringLiteral("isCreator"), !account.isEmpty() && account == meeting.value(QStringLiteral("creator")).toString()}});
    });
}

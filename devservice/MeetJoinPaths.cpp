/*
 * Registers POST handlers that look a meeting up in the seed data by its number and answer a few
 * of its fields. The three client paths first pass the request to SessionPaths::refuseWithoutToken
 * and return its refusal if there is one, before they read the meeting. An unknown meeting arrives
 * as an empty object, and each handler decides for itself what that means: an error, a "known"
 * flag or default values.
 */
#include "MeetJoinPaths.h"

#include "LocalService.h"
#include "RecordedRequest.h"
#include "SeedData.h"
#include "SessionPaths.h"

#include <QJsonObject>

namespace {

// Used both to register the path and to cut the number off it, so the two stay in step.
const QString kCheckPrefix = QStringLiteral("/middle/meeting/check/");

ScriptedAnswer meetJoinPathsUnknownMeeting() { return ScriptedAnswer::error(400, 400, QStringLiteral("会议不存在")); }

} // namespace

void MeetJoinPaths::install(LocalService& service)
{
    // The handlers copy this pointer, not the reference, and use it long after install has
    // returned; the service must outlive them.
    LocalService* s = &service;
    const QString post = QStringLiteral("POST");

    s->setHandler(post, kCheckPrefix + QLatin1Char('*'), [s](const RecordedRequest& r) {
        if (auto refused = SessionPaths::refuseWithoutToken(s->data(), r))
            return *refused;
        // What follows the prefix is the number: "/middle/meeting/check/123" looks up "123".
        const QJsonObject meeting = s->data().meeting(r.path.mid(kCheckPrefix.size()));
        if (meeting.isEmpty())
            return meetJoinPathsUnknownMeeting();
        if (meeting.value(QStringLiteral("state")).toString() == QLatin1String("ended"))
            return ScriptedAnswer::error(400, 400, QStringLiteral("会议已结束"));
        QJsonObject answer{{QStringLiteral("imGroupId"), meeting.value(QStringLiteral("imGroupId"))},
                           {QStringLiteral("shareScreen"), meeting.value(QStringLiteral("shareScreen"))}};
        // Copied only where the meeting has them, so the answer for an ordinary meeting lacks both
        // keys rather than holding empty texts.
        for (const char* key : {"errCode", "errMsg"}) {
            if (meeting.contains(QLatin1String(key)))
                answer.insert(QLatin1String(key), meeting.value(QLatin1String(key)));
        }
        return ScriptedAnswer::ok(answer);
    });

    // The meeting engine's stand-in asks here what the engine's own server would know of a meeting: its
    // subject and whether a join needs its password. Plain JSON, no envelope, as the IM paths.
    s->setHandler(post, QStringLiteral("/devservice/engine/meeting"), [s](const RecordedRequest& r) {
        // A missing or non-text "conferenceId" becomes the empty string here and is looked up as
        // such.
        const QJsonObject meeting = s->data().meeting(r.json().value(QStringLiteral("conferenceId")).toString());
        if (meeting.isEmpty())
            return ScriptedAnswer::json(QJsonObject{{QStringLiteral("known"), false}});
        return ScriptedAnswer::json(QJsonObject{{QStringLiteral("known"), true},
                                                {QStringLiteral("subject"), meeting.value(QStringLiteral("subject"))},
                                                {QStringLiteral("password"), meeting.value(QStringLiteral("password"))}});
    });

    s->setHandler(post, QStringLiteral("/middle/meeting/share/screen"), [s](const RecordedRequest& r) {
        if (auto refused = SessionPaths::refuseWithoutToken(s->data(), r))
            return *refused;
        const QJsonObject meeting = s->data().meeting(r.json().value(QStringLiteral("conferenceId")).toString());
        if (meeting.isEmpty())
            return meetJoinPathsUnknownMeeting();
        return ScriptedAnswer::ok({{QStringLiteral("shareScreen"), meeting.value(QStringLiteral("shareScreen"))}});
    });

    s->setHandler(post, QStringLiteral("/middle/meeting/createSucc"), [s](const RecordedRequest& r) {
        if (auto refused = SessionPaths::refuseWithoutToken(s->data(), r))
            return *refused;
        const QString number = r.json().value(QStringLiteral("conferenceId")).toString();
        const QJsonObject meeting = s->data().meeting(number);
        // An unknown number is no error here: the empty object makes each toString fall back, so
        // "123" answers "imGroupId" "@TGS#123" with empty "errCode" and "errMsg".
        return ScriptedAnswer::ok(
            {{QStringLiteral("imGroupId"), meeting.value(QStringLiteral("imGroupId")).toString(QStringLiteral("@TGS#") + number)},
             {QStringLiteral("errCode"), meeting.value(QStringLiteral("errCode")).toString()},
             {QStringLiteral("errMsg"), meeting.value(QStringLiteral("errMsg")).toString()}});
    });
}

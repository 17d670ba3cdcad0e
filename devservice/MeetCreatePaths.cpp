/*
 * Answers the check made before a meeting is started: the subject comes back masked, with two
 * switches beside it. The defaults depend on the caller's account, and section "preCheck", read
 * anew on each request, can override them or refuse outright.
 */
#include "MeetCreatePaths.h"

#include "LocalService.h"
#include "RecordedRequest.h"
#include "SeedData.h"
#include "SessionPaths.h"

#include <QRegularExpression>

const QString MeetCreatePaths::kPreCheck = QStringLiteral("/middle/meeting/preCheck");

namespace {

ScriptedAnswer refusal(int status, const QString& code, const QString& msg)
{
    return ScriptedAnswer::json(QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("msg"), msg}}, status);
}

// A value of the steering section: absent keeps `fallback`, null leaves the key out.
void putSteered(QJsonObject& answer, const QJsonObject& steer, const QString& key, const QJsonValue& fallback)
{
    // With {"autoRecord": null} the answer has no "autoRecord" key, with true it has true, and
    // with an empty section the fallback.
    if (!steer.contains(key))
        answer.insert(key, fallback);
    else if (!steer.value(key).isNull())
        answer.insert(key, steer.value(key));
}

} // namespace

QString MeetCreatePaths::maskMobile(const QString& subject)
{
    // The digit guards at both ends let only a run of exactly 11 digits match: 13812345678 becomes
    // 138****5678, while a 12-digit number stays as it is.
    static const QRegularExpression mobile(QStringLiteral("(?<!\\d)(1[3-9]\\d)\\d{4}(\\d{4})(?!\\d)"));
    QString masked = subject;
    masked.replace(mobile, QStringLiteral("\\1****\\2"));
    return masked;
}

void MeetCreatePaths::install(LocalService& service)
{
    LocalService* s = &service;
    const QString post = QStringLiteral("POST");

    s->setHandler(post, kPreCheck, [s](const RecordedRequest& r) {
        if (auto refused = SessionPaths::refuseWithoutToken(s->data(), r))
            return *refused;
        const QJsonObject steer = s->data().section(QStringLiteral("preCheck"));
        if (steer.value(QStringLiteral("refusal")).isObject()) {
            const QJsonObject no = steer.value(QStringLiteral("refusal")).toObject();
            // Going through a variant lets the section hold the code as a number or a text; it is
            // sent as text either way.
            return refusal(no.value(QStringLiteral("status")).toInt(400), no.value(QStringLiteral("code")).toVariant().toString(),
                           no.value(QStringLiteral("msg")).toString());
        }
        const QJsonObject account = s->data().recordForToken(r.bearerToken());
        // Only a "trialFlag" of 1 turns the "shareScreen" default off; a missing flag counts as 0.
        const bool personalFree = account.value(QStringLiteral("trialFlag")).toInt() == 1;
        QJsonObject answer{{QStringLiteral("subject"), maskMobile(r.json().value(QStringLiteral("subject")).toString())}};
        putSteered(answer, steer, QStringLiteral("autoRecord"), false);
        putSteered(answer, steer, QStringLiteral("shareScreen"), !personalFree);
        return ScriptedAnswer::ok(answer);
    });
}

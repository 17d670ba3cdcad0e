/*
 * Registers handlers for the client's session requests and holds the token check that guards them.
 * Handlers that need a login call refuseWithoutToken first and return its answer if there is one;
 * otherwise they build the reply from sections of the seed data. The environment check, the update
 * check and the GET probe answer without a token.
 */
#include "SessionPaths.h"

#include "LocalService.h"
#include "RecordedRequest.h"
#include "SeedData.h"
#include "ServiceCrypto.h"

#include <QJsonObject>

// An empty optional means the request may go on, so callers return the contained answer as it is
// and do nothing else first.
std::optional<ScriptedAnswer> SessionPaths::refuseWithoutToken(const SeedData& data, const RecordedRequest& request)
{
    const QString token = request.bearerToken();
    if (data.isValidToken(token))
        return std::nullopt;
    // The token is already known to be invalid here; the reason it ended only selects which 401
    // the client gets. Expired and unknown tokens carry the numeric code 401, a taken-over one the
    // text code.
    switch (data.tokenEnd(token)) {
    case SeedData::TokenEnd::Expired:
        return ScriptedAnswer::error(401, 401, QStringLiteral("登录状态已过期，请重新登录"));
    case SeedData::TokenEnd::TakenElsewhere:
        // The code tells the client that another sign-in of the account took the session over.
        return ScriptedAnswer::json(QJsonObject{{QStringLiteral("code"), QStringLiteral("LOGIN_KICK_OUT")},
                                                {QStringLiteral("msg"), QStringLiteral("账号已在其他设备登录")}},
                                    401);
    // No recorded end, so the general "no longer valid" answer below applies.
    case SeedData::TokenEnd::None:
        break;
    }
    return ScriptedAnswer::error(401, 401, QStringLiteral("登录状态已失效，请重新登录"));
}

void SessionPaths::install(LocalService& service)
{
    LocalService* s = &service;
    const QString post = QStringLiteral("POST");

    s->setHandler(post, QStringLiteral("/middle/auth/net/check"),
                  [](const RecordedRequest&) { return ScriptedAnswer::ok(); });

    s->setHandler(post, QStringLiteral("/middle/meeting/getPortalRefNonce"), [s](const RecordedRequest& r) {
        if (auto refused = refuseWithoutToken(s->data(), r))
            return *refused;
        // 16 random bytes become 32 hex digits, fresh for each request and not stored here.
        const QString nonce = QString::fromLatin1(ServiceCrypto::randomBytes(16).toHex());
        return ScriptedAnswer::ok({{QStringLiteral("nonce"), nonce}});
    });

    s->setHandler(post, QStringLiteral("/middle/auth/login/assist"), [s](const RecordedRequest& r) {
        if (auto refused = refuseWithoutToken(s->data(), r))
            return *refused;
        // section() is changed only through this local object, so one account's end date does not
        // reach the answers of others.
        QJsonObject assist = s->data().section(QStringLiteral("assist"));
        // A paid personal plan answers with its own end date.
        const QString mobile = s->data().accountOfToken(r.bearerToken());
        // "planEnds" maps a mobile number to an end date; an account without an entry yields a
        // non-string value and keeps the general "iotInfo".
        const QJsonValue planEnd = s->data().section(QStringLiteral("planEnds")).value(mobile);
        if (!mobile.isEmpty() && planEnd.isString()) {
            // Nested JSON objects come out as copies, so the changed "iotInfo" has to be inserted
            // back into the answer.
            QJsonObject iot = assist.value(QStringLiteral("iotInfo")).toObject();
            iot.insert(QStringLiteral("endTime"), planEnd);
            assist.insert(QStringLiteral("iotInfo"), iot);
        }
        return ScriptedAnswer::ok(assist);
    });

    s->setHandler(post, QStringLiteral("/middle/auth/login/info"), [s](const RecordedRequest& r) {
        if (auto refused = refuseWithoutToken(s->data(), r))
            return *refused;
        // The record of the token's own account, carrying the token the client is using.
        return ScriptedAnswer::ok(s->data().recordForToken(r.bearerToken()));
    });

    s->setHandler(post, QStringLiteral("/middle/sys/env/client/update"), [s](const RecordedRequest&) {
        QJsonObject update = s->data().section(QStringLiteral("update"));
        // A package path of this service gets its address, which is known only once it listens.
        const QString url = update.value(QStringLiteral("url")).toString();
        // With "/pkg/a.exe" the client gets baseUrl() followed by "/pkg/a.exe"; a full address
        // does not begin with a slash and passes unchanged.
        if (url.startsWith(QLatin1Char('/')))
            update.insert(QStringLiteral("url"), s->baseUrl() + url);
        return ScriptedAnswer::ok(update);
    });

    s->setHandler(post, QStringLiteral("/middle/client/client/isAlive"), [s](const RecordedRequest& r) {
        if (auto refused = refuseWithoutToken(s->data(), r))
            return *refused;
        return ScriptedAnswer::ok();
    });
    // The proxy page's reachability probe: a GET without a token, answered as such.
    s->setHandler(QStringLiteral("GET"), QStringLiteral("/middle/client/client/isAlive"),
                  [](const RecordedRequest&) { return ScriptedAnswer::ok(); });
}

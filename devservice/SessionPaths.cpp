#include "SessionPaths.h"

#include "LocalService.h"
#include "RecordedRequest.h"
#include "SeedData.h"
#include "ServiceCrypto.h"

std::optional<ScriptedAnswer> SessionPaths::refuseWithoutToken(const SeedData& data, const RecordedRequest& request)
{
    if (data.isValidToken(request.bearerToken()))
        return std::nullopt;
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
        const QString nonce = QString::fromLatin1(ServiceCrypto::randomBytes(16).toHex());
        return ScriptedAnswer::ok({{QStringLiteral("nonce"), nonce}});
    });

    s->setHandler(post, QStringLiteral("/middle/auth/login/assist"), [s](const RecordedRequest& r) {
        if (auto refused = refuseWithoutToken(s->data(), r))
            return *refused;
        return ScriptedAnswer::ok(s->data().section(QStringLiteral("assist")));
    });

    s->setHandler(post, QStringLiteral("/middle/auth/login/info"), [s](const RecordedRequest& r) {
        if (auto refused = refuseWithoutToken(s->data(), r))
            return *refused;
        // The record of the token's own account, carrying the token the client is using.
        return ScriptedAnswer::ok(s->data().recordForToken(r.bearerToken()));
    });

    s->setHandler(post, QStringLiteral("/middle/sys/env/client/update"), [s](const RecordedRequest&) {
        return ScriptedAnswer::ok(s->data().section(QStringLiteral("update")));
    });

    s->setHandler(post, QStringLiteral("/middle/client/client/isAlive"), [s](const RecordedRequest& r) {
        if (auto refused = refuseWithoutToken(s->data(), r))
            return *refused;
        return ScriptedAnswer::ok();
    });
}

/*
 * Answers the main window's requests for addresses, settings and configuration, and serves two
 * HTML pages. install() first fills the seed sections that are still empty, then registers
 * handlers that read those sections on each request. An address left empty is completed at answer
 * time from the Host header, so it fits the name the client used. The JSON handlers take the
 * bearer token, the pages a token in the query.
 */
#include "ShellPaths.h"

#include "LocalService.h"
#include "PlanPages.h"
#include "RecordedRequest.h"
#include "SeedData.h"
#include "SessionPaths.h"
#include "UserSettingPaths.h"

#include <QJsonObject>

namespace {
const QString kMallPage = QStringLiteral("/pc/iot/index");
const QString kOrderPage = QStringLiteral("/pc/iot/order");

// Gives a section its default only while it has no keys, so data that was put there earlier wins
// over the defaults of install(). A partly filled section is not completed.
void seed(SeedData& data, const QString& name, const QJsonObject& value)
{
    if (data.section(name).isEmpty())
        data.setSection(name, value);
}

QByteArray refusedPage()
{
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>登录已失效</title></head>"
                          "<body><h1 id=\"title\">登录已失效</h1></body></html>")
        .toUtf8();
}

// Wraps a page function into a handler with the token check in front. The token comes from the
// query and not from the bearer header, and `content` runs only after the check, once per request.
LocalService::Handler webPage(LocalService* s, QByteArray (*content)())
{
    return [s, content](const RecordedRequest& r) {
        if (!s->data().isValidToken(r.queryValue(QStringLiteral("token"))))
            return ScriptedAnswer::status(401, refusedPage(), "text/html; charset=utf-8");
        return ScriptedAnswer::status(200, content(), "text/html; charset=utf-8");
    };
}
}

QString ShellPaths::ownOrigin(const RecordedRequest& request)
{
    return QStringLiteral("https://") + QString::fromLatin1(request.header("Host"));
}

void ShellPaths::install(LocalService& service)
{
    LocalService* s = &service;
    const QString post = QStringLiteral("POST");
    // These defaults must be in place before the handlers read them; the empty addresses here are
    // what makes the handlers fall back to their own pages.
    seed(s->data(), QStringLiteral("uninstall"), {{QStringLiteral("url"), QString()}});
    seed(s->data(), QStringLiteral("userSetting"),
         {{QStringLiteral("isJoinMeetingStartMicrophone"), true},
          {QStringLiteral("isJoinMeetingStartCamera"), false},
          {QStringLiteral("isAcceptSmsInvite"), true},
          {QStringLiteral("isAutoRecord"), false}});
    seed(s->data(), QStringLiteral("sysConfig"),
         {{QStringLiteral("iotMallUrl"), QJsonObject{{QStringLiteral("orderManageUrl"), QString()}}}});

    // Asked before anyone has logged in; the answer is the address itself, as text.
    s->setHandler(post, QStringLiteral("/middle/auth/config/uninstall-url"), [s](const RecordedRequest& r) {
        // No token check here, since the client has none yet.
        QString url = s->data().section(QStringLiteral("uninstall")).value(QStringLiteral("url")).toString();
        if (url.isEmpty())
            url = ownOrigin(r) + QStringLiteral("/pc/uninstall");
        return ScriptedAnswer::status(200, url.toUtf8(), "text/plain; charset=utf-8");
    });

    s->setHandler(post, QStringLiteral("/middle/auth/user/setting/info"), [s](const RecordedRequest& r) {
        if (auto refused = SessionPaths::refuseWithoutToken(s->data(), r))
            return *refused;
        // The token selects whose settings are returned, so it has to pass the check above first.
        return ScriptedAnswer::ok(UserSettingPaths::settingsFor(s->data(), r.bearerToken()));
    });

    s->setHandler(post, QStringLiteral("/middle/sys/config"), [s](const RecordedRequest& r) {
        if (auto refused = SessionPaths::refuseWithoutToken(s->data(), r))
            return *refused;
        QJsonObject config = s->data().section(QStringLiteral("sysConfig"));
        QJsonObject mall = config.value(QStringLiteral("iotMallUrl")).toObject();
        // Only an empty address is replaced. The filled-in one goes into this answer alone and is
        // not stored, because another client may reach the service under another host name.
        if (mall.value(QStringLiteral("orderManageUrl")).toString().isEmpty()) {
            mall.insert(QStringLiteral("orderManageUrl"), ownOrigin(r) + kOrderPage);
            // `mall` is a copy of the nested object; without this insert the new address would be
            // lost.
            config.insert(QStringLiteral("iotMallUrl"), mall);
        }
        return ScriptedAnswer::ok(config);
    });

    const QString get = QStringLiteral("GET");
    s->setHandler(get, kMallPage, webPage(s, &PlanPages::mall));
    s->setHandler(get, kOrderPage, webPage(s, &PlanPages::order));
}

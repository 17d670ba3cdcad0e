/*
 * Serves the help pages, their addresses and the web portal, and puts the portal's address into
 * the service's data. install() registers the handlers, and the portal ones share a store of
 * nonces. A client first posts for a nonce with its token, then opens the portal page with that
 * nonce, which spends it. nameOwnPortal() is a separate step that needs the service's base
 * address.
 */
#include "HomePaths.h"

#include "LocalService.h"
#include "MeetHistoryPaths.h"
#include "RecordedRequest.h"
#include "RecordPaths.h"
#include "SeedData.h"
#include "ServiceCrypto.h"
#include "SessionPaths.h"
#include "ShellPaths.h"

#include <QJsonObject>

#include <QSet>

#include <algorithm>
#include <memory>
#include <mutex>

const QString HomePaths::kFaqPage = QStringLiteral("/help/faq");
const QString HomePaths::kManualPage = QStringLiteral("/help/manual");
const QString HomePaths::kPortalPage = QStringLiteral("/portal/");

namespace {
QByteArray page(const QString& id, const QString& title)
{
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%2</title></head>"
                          "<body><h1 id=\"%1\">%2</h1></body></html>")
        .arg(id, title)
        .toUtf8();
}

ScriptedAnswer html(int status, const QByteArray& body)
{
    return ScriptedAnswer::status(status, body, "text/html; charset=utf-8");
}

// A nonce whose text needs percent-encoding in a query: Base64 of random bytes, always with "+", "/" and "=".
// Nonces handed out and not yet spent; the service's worker threads share them.
struct PortalNonces
{
    std::mutex mutex;
    QSet<QString> live;
    void add(const QString& nonce)
    {
        std::lock_guard<std::mutex> lock(mutex);
        live.insert(nonce);
    }
    bool consume(const QString& nonce)
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Looking up and removing happen under one lock, so of two requests bringing the same
        // nonce at once only one gets true.
        return !nonce.isEmpty() && live.remove(nonce);
    }
};

QString portalNonce()
{
    // Ten bytes encode to 16 characters ending in "==", but "+" and "/" appear there only by
    // chance, so both are appended. The result is 18 characters and no longer valid Base64; it is
    // only compared as text.
    return QString::fromLatin1(ServiceCrypto::randomBytes(10).toBase64()) + QStringLiteral("+/");
}
}

void HomePaths::install(LocalService& service)
{
    // The handlers keep this pointer, so the service must outlive them.
    LocalService* s = &service;
    const QString post = QStringLiteral("POST");
    // Both portal handlers hold a copy of the pointer, which keeps the store alive after install()
    // returns.
    auto nonces = std::make_shared<PortalNonces>();

    s->setHandler(post, QStringLiteral("/middle/sys/env/document"), [s](const RecordedRequest& r) {
        // The defaults go into a local object and are not written back, so the addresses follow
        // each request's own origin. Only a missing key is filled; one present with an empty value
        // stays empty.
        QJsonObject doc = s->data().section(QStringLiteral("document"));
        const QString origin = ShellPaths::ownOrigin(r);
        if (!doc.contains(QStringLiteral("faq")))
            doc.insert(QStringLiteral("faq"), origin + kFaqPage);
        if (!doc.contains(QStringLiteral("userManual")))
            doc.insert(QStringLiteral("userManual"), origin + kManualPage);
        if (!doc.contains(QStringLiteral("feedback")))
            doc.insert(QStringLiteral("feedback"), origin + QStringLiteral("/feedback"));
        return ScriptedAnswer::ok(doc);
    });
    s->setHandler(QStringLiteral("GET"), kFaqPage, [](const RecordedRequest&) { return html(200, page("faq", "常见问题")); });
    s->setHandler(QStringLiteral("GET"), kManualPage,
                  [](const RecordedRequest&) { return html(200, page("manual", "使用手册")); });

    // Replaces the session paths' hex nonce with one the portal remembers.
    s->setHandler(post, QStringLiteral("/middle/meeting/getPortalRefNonce"), [s, nonces](const RecordedRequest& r) {
        // Refusing comes first, so a request without a valid token adds nothing to the store.
        if (auto refused = SessionPaths::refuseWithoutToken(s->data(), r))
            return *refused;
        const QString nonce = portalNonce();
        nonces->add(nonce);
        return ScriptedAnswer::ok({{QStringLiteral("nonce"), nonce}});
    });

    s->setHandler(QStringLiteral("GET"), kPortalPage, [s, nonces](const RecordedRequest& r) {
        // Web management, the seminar portal and an ended meeting's pages share the page and its nonces.
        const QString redirect = r.queryValue(QStringLiteral("redirect"));
        const QString customer = r.queryValue(QStringLiteral("customer"));
        // Each known redirect has to prove its own parameters; any other value leaves this false
        // and ends in the 400 below.
        bool known = false;
        if (redirect == QLatin1String("user_conference_list") || redirect == QLatin1String("user_webinar_new")) {
            known = customer == QLatin1String("norvane");
        } else if (redirect == QLatin1String("user_history_detail")) {
            // The export: the attendees of a meeting of the history, by its confUUID.
            const QString uuid = r.queryValue(QStringLiteral("confUUID"));
            // The empty test matters: a missing "confUUID" reads as "", which would otherwise
            // equal an empty parameter and let a meeting that does not exist pass.
            known = customer == QLatin1String("norvane") && !uuid.isEmpty()
                    && MeetHistoryPaths::find(s->data(), uuid).value(QStringLiteral("confUUID")).toString() == uuid;
        } else if (redirect == QLatin1String("user_mmr_record")) {
            // The recordings of a meeting, by its confUUID and number: an ended meeting's link names no
            // customer; the cloud-recordings page's link names it and a recording of that list.
            const QString uuid = r.queryValue(QStringLiteral("conferenceUUID"));
            const QString number = r.queryValue(QStringLiteral("conferenceId"));
            // Asks whether the parameter is there, not what it holds. A link with an empty
            // "customer" therefore counts as naming one and then fails the comparison, instead of
            // being taken for an ended meeting's link.
            const bool withCustomer = std::any_of(r.queryItems.begin(), r.queryItems.end(),
                                                  [](const QPair<QString, QString>& item) { return item.first == QLatin1String("customer"); });
            if (withCustomer) {
                const QJsonObject recording = RecordPaths::find(s->data(), uuid);
                known = customer == QLatin1String("norvane") && !recording.isEmpty()
                        && recording.value(QStringLiteral("confID")).toString() == number;
            } else {
                const QJsonObject row = MeetHistoryPaths::find(s->data(), uuid);
                known = !row.isEmpty() && row.value(QStringLiteral("conferenceId")).toString() == number;
            }
        }
        // Checked before the nonce, so a link with wrong parameters gets 400 and its nonce stays
        // usable.
        if (!known || r.queryValue(QStringLiteral("lang")) != QLatin1String("zh-CN"))
            return html(400, page("refused", "Bad request"));
        // The nonce is spent here, so opening the same link a second time, or reloading the page,
        // answers 401.
        if (!nonces->consume(r.queryValue(QStringLiteral("nonce"))))
            return html(401, page("refused", "登录已失效"));
        return html(200, page("portal", "会议管理平台"));
    });
}

// Fills in the portal address only where the data has none or an empty one, so a configured
// address stays. The address is stored as it is at the time of the call, so baseUrl() must already
// give the final one.
void HomePaths::nameOwnPortal(LocalService& service)
{
    // The permission answer carries it.
    QJsonObject assist = service.data().section(QStringLiteral("assist"));
    QJsonObject functions = assist.value(QStringLiteral("userFunction")).toObject();
    if (!functions.value(QStringLiteral("webPortal")).toString().isEmpty())
        return;
    functions.insert(QStringLiteral("webPortal"), service.baseUrl() + QStringLiteral("/portal"));
    // `functions` is a copy, so the change reaches the service only by putting it back into
    // `assist` and then storing the section, in this order.
    assist.insert(QStringLiteral("userFunction"), functions);
    service.data().setSection(QStringLiteral("assist"), assist);
}

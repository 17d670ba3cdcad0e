/*
 * Plays both ends of a SIM login: the client asks for a temporary token and polls with it, while a
 * control path or console word confirms or refuses the request. All handlers and commands share
 * one SimHub, whose mutex guards the requests, the lifetime and the order counter. A request
 * starts as waiting, is changed by answerOnPhone, and leaves the hub when a poll finds it
 * confirmed, refused or expired. Old requests that nobody polls are removed when a new token is
 * issued.
 */
#include "SimLoginPaths.h"

#include "LocalService.h"
#include "RecordedRequest.h"
#include "SeedData.h"
#include "ServiceCrypto.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <memory>
#include <mutex>

namespace {
// Expiry is not a state: it is worked out from the issue time whenever it matters, so a request in
// any of these states can also be expired.
enum class State { Waiting, Confirmed, Refused };

// One login attempt. The number and device are fixed when the token is issued; only `state`
// changes afterwards, under the hub's mutex.
struct SimRequest
{
    QString mobile;
    QString deviceId;
    qint64 issuedAtMs = 0;
    // Rank by issue, used instead of the time because two requests can share a millisecond.
    quint64 order = 0;
    State state = State::Waiting;
};

// Live requests by temporary token; shared by the handlers and commands of one service.
struct SimHub
{
    // Guards the members below. expired(), prune() and pick() do not lock it themselves, and it is
    // not recursive, so they can be called while it is held.
    std::mutex mutex;
    QHash<QString, SimRequest> requests;
    qint64 lifetimeMs = 120 * 1000;
    quint64 order = 0;

    // The limit itself counts as expired: with 120 s, a request is live at 119,999 ms and expired
    // at 120,000 ms.
    bool expired(const SimRequest& r, qint64 now) const { return now - r.issuedAtMs >= lifetimeMs; }

    // Requests past their lifetime by a second lifetime are forgotten; a poll in between still hears
    // that its request expired. Call with the lock held.
    void prune(qint64 now)
    {
        // With a lifetime of 120 s a request expires at 120 s and is dropped from 240 s on.
        // erase() returns the next entry, so the iterator is advanced in exactly one of the two
        // branches.
        for (auto it = requests.begin(); it != requests.end();)
            it = now - it->issuedAtMs >= 2 * lifetimeMs ? requests.erase(it) : std::next(it);
    }

    // The newest request still waiting for the phone: of that number, or of any ("last" or empty).
    // Call with the lock held.
    QString pick(const QString& target, qint64 now) const
    {
        // A missing number therefore acts like "last" for both the control paths and the console.
        const bool any = target.isEmpty() || target == QLatin1String("last");
        QString best;
        quint64 bestOrder = 0;
        for (auto it = requests.constBegin(); it != requests.constEnd(); ++it) {
            // Answered and expired requests are skipped, so a confirmed login cannot be turned
            // into a refused one later, nor the reverse.
            if (it->state != State::Waiting || expired(*it, now) || (!any && it->mobile != target))
                continue;
            // QHash has no useful order, so the highest `order` is searched for: of waiting
            // requests 3 and 5 for different numbers, "last" picks 5 and the number of request 3
            // picks 3.
            if (best.isEmpty() || it->order > bestOrder) {
                best = it.key();
                bestOrder = it->order;
            }
        }
        return best;
    }
};

ScriptedAnswer simLoginPathsFailure(const QString& code, const QString& msg)
{
    return ScriptedAnswer::json(QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("msg"), msg}}, 400);
}

bool simLoginPathsIsMainlandMobile(const QString& text)
{
    // Eleven digits with a listed prefix. After 134 the fourth digit must be 0 to 8, so a number
    // starting with 1349 fails. The object is static so that the pattern is built once.
    static const QRegularExpression pattern(QStringLiteral(
        "^(?:134[0-8]\\d{7}|(?:13[5-9]|15[0-27-9]|178|18[2-47-8]|19[5-8])\\d{8}|(?:133|153|173|177|180|181|189|190|191|193|199)\\d{8}"
        "|(?:13[0-2]|15[56]|166|17[56]|18[56]|196)\\d{8}|192\\d{8})$"));
    return pattern.match(text).hasMatch();
}

bool simLoginPathsFromThisMachine(const QString& address)
{
    // The third form is the IPv4 loopback address as an IPv6 socket reports it; without it local
    // callers on a dual-stack listener would be turned away.
    return address == QLatin1String("127.0.0.1") || address == QLatin1String("::1")
        || address == QLatin1String("::ffff:127.0.0.1");
}

QString stateName(State state)
{
    switch (state) {
    case State::Waiting: return QStringLiteral("waiting");
    case State::Confirmed: return QStringLiteral("confirmed");
    case State::Refused: return QStringLiteral("refused");
    }
    return QString();
}

// What the phone does with the newest waiting request of `target`; the number it answered for, or empty.
QString answerOnPhone(SimHub& hub, const QString& target, State state)
{
    // Picking and changing happen under one lock, so a poll or a second command cannot remove or
    // answer the request in between.
    std::lock_guard<std::mutex> lock(hub.mutex);
    const QString token = hub.pick(target, QDateTime::currentMSecsSinceEpoch());
    if (token.isEmpty())
        return QString();
    // The token was just picked under this lock, so operator[] finds the entry and does not create
    // an empty one.
    SimRequest& request = hub.requests[token];
    request.state = state;
    return request.mobile;
}

// Takes copies of the unexpired requests, answered ones included until the client's next poll
// collects them, and lists them oldest first. The temporary token is not part of the list.
QJsonArray liveRequests(SimHub& hub)
{
    std::lock_guard<std::mutex> lock(hub.mutex);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QList<SimRequest> live;
    for (const SimRequest& r : qAsConst(hub.requests)) {
        if (!hub.expired(r, now))
            live << r;
    }
    // The hash gives its entries in no fixed order; sorting by `order` keeps the listing in order
    // of issue.
    std::sort(live.begin(), live.end(), [](const SimRequest& a, const SimRequest& b) { return a.order < b.order; });
    QJsonArray list;
    // The remaining time is rounded up: 500 ms left gives (500 + 999) / 1000 = 1. As expired
    // requests were left out, at least 1 ms remains and the value does not reach 0.
    for (const SimRequest& r : live)
        list.append(QJsonObject{{QStringLiteral("mobile"), r.mobile},
                                {QStringLiteral("deviceId"), r.deviceId},
                                {QStringLiteral("state"), stateName(r.state)},
                                {QStringLiteral("secondsLeft"), double((hub.lifetimeMs - (now - r.issuedAtMs) + 999) / 1000)}});
    return list;
}

const char kHelpPage[] =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>SIM quick login</title></head><body>"
    "<h1>SIM quick login help</h1><p>The local service plays the phone: type <code>sim-confirm last</code> "
    "at its console to confirm a login request, <code>sim-refuse last</code> to refuse it.</p></body></html>";
}

void SimLoginPaths::install(LocalService& service)
{
    LocalService* s = &service;
    // The handlers and commands outlive install(), so each holds a shared pointer to the hub. Each
    // call of install() makes a separate hub.
    auto hub = std::make_shared<SimHub>();
    const QString post = QStringLiteral("POST");

    s->setHandler(post, QStringLiteral("/middle/auth/sim/auth/token"), [s, hub](const RecordedRequest& r) {
        const QJsonObject body = r.json();
        const QString mobile = body.value(QStringLiteral("mobile")).toString();
        const QString deviceId = body.value(QStringLiteral("deviceId")).toString();
        if (!simLoginPathsIsMainlandMobile(mobile))
            return simLoginPathsFailure(QStringLiteral("SIM_MOBILE_INVALID"), QStringLiteral("请输入正确的手机号码"));
        // The account the request speaks for has to be the number in the body, so a client cannot
        // start a login for a different number than its own.
        if (r.account != mobile)
            return simLoginPathsFailure(QStringLiteral("SIM_ACCOUNT_MISMATCH"), QStringLiteral("请求账号与手机号不一致"));
        if (deviceId.isEmpty())
            return simLoginPathsFailure(QStringLiteral("SIM_DEVICE_MISSING"), QStringLiteral("缺少设备标识"));
        // 24 random bytes give a token of 48 hex digits, which is the key in the hub.
        const QString token = QString::fromLatin1(ServiceCrypto::randomBytes(24).toHex());
        // Copied out under the lock so that the notice below can be written after the lock is
        // released.
        qint64 lifetimeMs = 0;
        {
            std::lock_guard<std::mutex> lock(hub->mutex);
            const qint64 now = QDateTime::currentMSecsSinceEpoch();
            // The only place that prunes, so abandoned requests stay until the next token is
            // issued.
            hub->prune(now);
            SimRequest request;
            request.mobile = mobile;
            request.deviceId = deviceId;
            request.issuedAtMs = now;
            // Counting starts at 1 and happens under the lock, so no two requests get the same
            // rank.
            request.order = ++hub->order;
            hub->requests.insert(token, request);
            lifetimeMs = hub->lifetimeMs;
        }
        s->notice(QStringLiteral("SIM login request for %1 (valid %2 s): type \"sim-confirm %1\" to confirm it on "
                                 "the phone, \"sim-refuse %1\" to refuse it")
                      .arg(mobile)
                      .arg(lifetimeMs / 1000));
        // The body is the bare token as text, not a JSON object.
        return ScriptedAnswer::status(200, token.toUtf8(), "text/plain; charset=utf-8");
    });

    s->setHandler(post, QStringLiteral("/middle/auth/sim/login"), [s, hub](const RecordedRequest& r) {
        const QJsonObject body = r.json();
        const QString token = body.value(QStringLiteral("tempToken")).toString();
        QString mobile;
        {
            // The lock covers the lookup and the removal together, so of two simultaneous polls
            // only one can take a confirmed login. The early returns release it too.
            std::lock_guard<std::mutex> lock(hub->mutex);
            const auto found = hub->requests.find(token);
            // Also reached when a token was already used up or pruned, since both remove the
            // entry.
            if (token.isEmpty() || found == hub->requests.end())
                return simLoginPathsFailure(QStringLiteral("SIM_TOKEN_INVALID"), QStringLiteral("登录请求无效，请重新登录"));
            // The entry stays in the hub, so a poll from a wrong device does not end the login for
            // the right one.
            if (found->deviceId != body.value(QStringLiteral("deviceId")).toString())
                return simLoginPathsFailure(QStringLiteral("SIM_DEVICE_MISMATCH"), QStringLiteral("登录请求无效，请重新登录"));
            // Checked before the state: a request confirmed in time but polled too late still
            // fails.
            if (hub->expired(*found, QDateTime::currentMSecsSinceEpoch())) {
                hub->requests.erase(found);
                return simLoginPathsFailure(QStringLiteral("SIM_LOGIN_EXPIRED"), QStringLiteral("登录请求已过期，请重新登录"));
            }
            // The refusal is reported once; a further poll with this token gets SIM_TOKEN_INVALID.
            if (found->state == State::Refused) {
                hub->requests.erase(found);
                return simLoginPathsFailure(QStringLiteral("SIM_LOGIN_REFUSED"), QStringLiteral("您已在手机上拒绝本次登录"));
            }
            // An empty object tells the client to go on polling, and the request stays as it is.
            if (found->state == State::Waiting)
                return ScriptedAnswer::json(QJsonObject());
            // Confirmed: the record goes out once, then the token is spent.
            mobile = found->mobile;
            // erase() invalidates `found`, which is why the number was copied first.
            hub->requests.erase(found);
        }
        // The account work runs outside the hub's lock, so other polls do not wait for it. The
        // account has to exist before its login answer is built.
        s->data().createAccount(mobile);
        return ScriptedAnswer::json(s->data().loginAnswer(mobile));
    });

    s->setHandler(QStringLiteral("GET"), QStringLiteral("/simpub/simquick/"), [](const RecordedRequest&) {
        return ScriptedAnswer::status(200, QByteArray(kHelpPage), "text/html; charset=utf-8");
    });

    // The phone's side, from this machine only.
    auto control = [hub](const RecordedRequest& r, State state) {
        if (!simLoginPathsFromThisMachine(r.remoteAddress))
            return simLoginPathsFailure(QStringLiteral("FORBIDDEN"), QStringLiteral("only from this machine"));
        // A body without "mobile" gives an empty target, which picks the newest waiting request of
        // any number.
        const QString mobile = answerOnPhone(*hub, r.json().value(QStringLiteral("mobile")).toString(), state);
        if (mobile.isEmpty())
            return simLoginPathsFailure(QStringLiteral("SIM_NO_REQUEST"), QStringLiteral("no waiting SIM login request"));
        return ScriptedAnswer::json(QJsonObject{{QStringLiteral("mobile"), mobile}, {QStringLiteral("state"), stateName(state)}});
    };
    s->setHandler(post, QStringLiteral("/local/sim/confirm"),
                  [control](const RecordedRequest& r) { return control(r, State::Confirmed); });
    s->setHandler(post, QStringLiteral("/local/sim/refuse"),
                  [control](const RecordedRequest& r) { return control(r, State::Refused); });
    s->setHandler(QStringLiteral("*"), QStringLiteral("/local/sim/list"), [hub](const RecordedRequest& r) {
        if (!simLoginPathsFromThisMachine(r.remoteAddress))
            return simLoginPathsFailure(QStringLiteral("FORBIDDEN"), QStringLiteral("only from this machine"));
        return ScriptedAnswer::json(liveRequests(*hub));
    });

    // Console counterpart of `control`: the same answerOnPhone call, with the result as a line of
    // text.
    auto consoleAnswer = [hub](const QStringList& args, State state) {
        // value(0) gives an empty string when no argument was typed, where operator[] would need
        // one to exist.
        const QString target = args.value(0);
        const QString mobile = answerOnPhone(*hub, target, state);
        if (mobile.isEmpty())
            return QStringLiteral("no waiting SIM login request%1").arg(target.isEmpty() || target == QLatin1String("last") ? QString() : QStringLiteral(" for ") + target);
        return QStringLiteral("SIM login of %1 %2").arg(mobile, stateName(state));
    };
    s->setConsoleCommand(QStringLiteral("sim-confirm"), QStringLiteral("<number|last>  confirm a SIM login request on the phone"),
                         [consoleAnswer](const QStringList& args) { return consoleAnswer(args, State::Confirmed); });
    s->setConsoleCommand(QStringLiteral("sim-refuse"), QStringLiteral("<number|last>  refuse a SIM login request on the phone"),
                         [consoleAnswer](const QStringList& args) { return consoleAnswer(args, State::Refused); });
    s->setConsoleCommand(QStringLiteral("sim-list"), QStringLiteral("  the live SIM login requests"), [hub](const QStringList&) {
        const QJsonArray list = liveRequests(*hub);
        if (list.isEmpty())
            return QStringLiteral("no live SIM login requests");
        QStringList lines;
        for (const QJsonValue& v : list) {
            const QJsonObject o = v.toObject();
            lines << QStringLiteral("%1 %2 (%3 s left)")
                         .arg(o.value(QStringLiteral("mobile")).toString(), o.value(QStringLiteral("state")).toString())
                         .arg(o.value(QStringLiteral("secondsLeft")).toInt());
        }
        return lines.join(QLatin1Char('\n'));
    });
    // The lifetime is not stored per request, so a change works on live ones as well: setting 60 s
    // expires a request that is already 90 s old at once.
    s->setConsoleCommand(QStringLiteral("sim-lifetime"), QStringLiteral("<seconds>  lifetime of new and live SIM login requests"),
                         [hub](const QStringList& args) {
        bool ok = false;
        const int seconds = args.value(0).toInt(&ok);
        // toInt clears `ok` for missing or non-numeric text; zero and negative values are refused
        // because every request would be expired on issue.
        if (!ok || seconds <= 0)
            return QStringLiteral("sim-lifetime takes a number of seconds");
        std::lock_guard<std::mutex> lock(hub->mutex);
        // Widened before multiplying, since an int product would overflow above 2,147,483 seconds.
        hub->lifetimeMs = qint64(seconds) * 1000;
        return QStringLiteral("SIM login requests live %1 s").arg(seconds);
    });
}

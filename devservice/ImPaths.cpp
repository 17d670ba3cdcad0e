/*
 * Sets up POST handlers for login, logout, long polling, group membership and notices, which share
 * one in-memory hub. Login issues a random session token, and the poll, logout and group calls
 * send it back so that the hub finds the user. A send queues its message in the sessions of the
 * recipients and wakes the waiting polls, which hand the queue over and empty it. The hub's mutex
 * guards this state, and its condition variable tells polls that a queue or a kicked flag may have
 * changed.
 */
#include "ImPaths.h"

#include "LocalService.h"
#include "RecordedRequest.h"
#include "SeedData.h"
#include "ServiceCrypto.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

namespace {
// Error codes as the IM service reports them.
const int kNotLoggedIn = 6014;
const int kBadRequest = 6017;
const int kAlreadyMember = 10013;
const int kNotMember = 10007;
const int kUserSigInvalid = 70003;
const int kIdentityMismatch = 70013;
// Both the upper bound of a poll's wait and the wait used when the request names none.
const int kMaxPollWaitMs = 25000;

// Held through a shared_ptr, so that a poll waiting on a session can go on using it after logout
// has taken it out of the hub. Read and write the fields with the hub's lock held.
struct Session
{
    QString userId;
    // Set by a newer login or by logout; a poll that sees it ends at once.
    bool kicked = false;
    std::deque<QJsonObject> messages;
};

// Sessions, groups and undelivered messages; shared by the handlers of one service.
struct ImHub
{
    std::mutex mutex;
    std::condition_variable changed;
    QMap<QString, std::shared_ptr<Session>> sessions;  // by session token
    QMap<QString, QString> sessionOfUser;               // user id -> current session token
    // Keyed by user and not by session, so membership outlasts a logout or a new login.
    QMap<QString, QSet<QString>> groups;                 // group id -> member user ids
    quint64 seq = 0;
};

// The fields go in after "code" and "msg", so a field with one of those names would replace it.
// answer(0, "success", {{"delivered", 2}}) gives code 0, msg "success" and delivered 2.
ScriptedAnswer answer(int code, const QString& msg, const QJsonObject& fields = {})
{
    QJsonObject body{{QStringLiteral("code"), code}, {QStringLiteral("msg"), msg}};
    for (auto it = fields.begin(); it != fields.end(); ++it)
        body.insert(it.key(), it.value());
    return ScriptedAnswer::json(body);
}

// Compares the text of the address. The last form is how an IPv4 loopback peer appears on an IPv6
// socket.
bool fromThisMachine(const QString& address)
{
    return address == QLatin1String("127.0.0.1") || address == QLatin1String("::1")
        || address == QLatin1String("::ffff:127.0.0.1");
}

// The session of a request's "session" member; null when unknown. Call with the hub's lock held.
std::shared_ptr<Session> sessionOf(ImHub& hub, const QJsonObject& body)
{
    return hub.sessions.value(body.value(QStringLiteral("session")).toString());
}
}

void ImPaths::install(LocalService& service)
{
    LocalService* s = &service;
    // The handlers capture this pointer by value, so the hub lives as long as one of them does,
    // and a second service gets a hub of its own.
    auto hub = std::make_shared<ImHub>();
    const QString post = QStringLiteral("POST");

    s->setHandler(post, QStringLiteral("/devservice/im/login"), [s, hub](const RecordedRequest& r) {
        const QJsonObject body = r.json();
        const QString userId = body.value(QStringLiteral("userID")).toString();
        if (userId.isEmpty())
            return answer(kBadRequest, QStringLiteral("userID is empty"));
        // Every account the service knows logs in as itself: its IM app and signature are checked.
        const QJsonObject account = s->data().imAccount(userId);
        // JSON numbers are doubles. Going through qint64 prints 1400000000 as "1400000000", where
        // the double itself would print as "1.4e+09" and not match the stored text. A missing id
        // becomes "-1".
        const QString sentAppId = QString::number(qint64(body.value(QStringLiteral("sdkAppId")).toDouble(-1)));
        if (account.isEmpty() || sentAppId != account.value(QStringLiteral("imAppId")).toString())
            return answer(kIdentityMismatch, QStringLiteral("identifier or SDKAppID does not match"));
        if (body.value(QStringLiteral("userSig")).toString() != account.value(QStringLiteral("imUserSig")).toString())
            return answer(kUserSigInvalid, QStringLiteral("invalid userSig"));
        const QString token = QString::fromLatin1(ServiceCrypto::randomBytes(16).toHex());
        {
            std::lock_guard<std::mutex> lock(hub->mutex);
            // One session per user: the one before is put offline.
            if (auto old = hub->sessions.value(hub->sessionOfUser.value(userId)))
                old->kicked = true;
            auto session = std::make_shared<Session>();
            session->userId = userId;
            hub->sessions.insert(token, session);
            // Notices now go to the new token. The old session stays in the sessions map, so that
            // its next poll can still find it and report the kick.
            hub->sessionOfUser.insert(userId, token);
        }
        // Wakes a poll of the replaced session; done after the lock is released, so the woken
        // thread need not wait for it.
        hub->changed.notify_all();
        return answer(0, QStringLiteral("success"), {{QStringLiteral("session"), token}});
    });

    s->setHandler(post, QStringLiteral("/devservice/im/logout"), [hub](const RecordedRequest& r) {
        const QString token = r.json().value(QStringLiteral("session")).toString();
        {
            std::lock_guard<std::mutex> lock(hub->mutex);
            // An unknown token yields null and still gets the success answer, so a client may log
            // out twice.
            if (auto session = hub->sessions.take(token)) {
                // After logins A and then B of one user, a late logout of A must leave the entry
                // that names B, or notices would no longer reach B.
                if (hub->sessionOfUser.value(session->userId) == token)
                    hub->sessionOfUser.remove(session->userId);
                session->kicked = true; // ends a poll still waiting on it
            }
        }
        hub->changed.notify_all();
        return answer(0, QStringLiteral("success"));
    });

    s->setHandler(post, QStringLiteral("/devservice/im/poll"), [s, hub](const RecordedRequest& r) {
        const QJsonObject body = r.json();
        // A request for 60000 waits 25000, and one for -5 waits 0, which means an answer at once.
        const int waitMs = std::clamp(body.value(QStringLiteral("waitMs")).toInt(kMaxPollWaitMs), 0, kMaxPollWaitMs);
        // A unique_lock, because the wait below has to release the mutex; otherwise no send or
        // login could get in while a poll waits.
        std::unique_lock<std::mutex> lock(hub->mutex);
        const std::shared_ptr<Session> session = sessionOf(*hub, body);
        if (!session)
            return answer(kNotLoggedIn, QStringLiteral("not logged in"));
        // In short steps, so that a stopping service does not wait for the poll of a client that is gone.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        // A wake-up proves nothing by itself, since notify_all also wakes the polls of other
        // sessions, so the conditions are tested again after it.
        while (!session->kicked && session->messages.empty() && !s->isStopping()
               && std::chrono::steady_clock::now() < deadline) {
            // With 250 ms left and no wake-up, the steps are about 100, 100 and 50 ms.
            hub->changed.wait_until(lock, std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(100)));
        }
        // Tested before the messages, so what is still queued in a kicked session is dropped with
        // it. Once the token is removed, the next poll with it gets kNotLoggedIn.
        if (session->kicked) {
            hub->sessions.remove(body.value(QStringLiteral("session")).toString());
            return answer(0, QStringLiteral("logged in elsewhere"), {{QStringLiteral("kicked"), true}});
        }
        QJsonArray messages;
        // Emptied under the lock, so two polls of one session cannot both get a message. After a
        // timeout or a stop the list is empty and the code still 0.
        while (!session->messages.empty()) {
            messages.append(session->messages.front());
            session->messages.pop_front();
        }
        return answer(0, QStringLiteral("success"), {{QStringLiteral("messages"), messages}});
    });

    auto groupCall = [hub](const RecordedRequest& r, bool join) {
        const QJsonObject body = r.json();
        const QString group = body.value(QStringLiteral("groupID")).toString();
        std::lock_guard<std::mutex> lock(hub->mutex);
        const std::shared_ptr<Session> session = sessionOf(*hub, body);
        if (!session)
            return answer(kNotLoggedIn, QStringLiteral("not logged in"));
        if (group.isEmpty())
            return answer(kBadRequest, QStringLiteral("groupID is empty"));
        // operator[] creates a group on its first mention, so groups need no setup.
        QSet<QString>& members = hub->groups[group];
        if (join) {
            if (members.contains(session->userId))
                return answer(kAlreadyMember, QStringLiteral("already group member"));
            members.insert(session->userId);
        } else {
            // remove() reports whether the user was a member, so the test and the change are one
            // step.
            if (!members.remove(session->userId))
                return answer(kNotMember, QStringLiteral("not a group member"));
        }
        return answer(0, QStringLiteral("success"));
    };
    s->setHandler(post, QStringLiteral("/devservice/im/group/join"),
                  [groupCall](const RecordedRequest& r) { return groupCall(r, true); });
    s->setHandler(post, QStringLiteral("/devservice/im/group/quit"),
                  [groupCall](const RecordedRequest& r) { return groupCall(r, false); });

    // {"to": user id} or {"groupID": group id}, with "text" (one text element), "texts" (several) or
    // "elements" ([{"type", "text"}]).
    s->setHandler(post, QStringLiteral("/devservice/im/send"), [hub](const RecordedRequest& r) {
        // Sending takes no session; the peer's address decides who may call it.
        if (!fromThisMachine(r.remoteAddress))
            return answer(403, QStringLiteral("only from this machine"));
        const QJsonObject body = r.json();
        const QString to = body.value(QStringLiteral("to")).toString();
        const QString group = body.value(QStringLiteral("groupID")).toString();
        // Equal when both are empty or both are given, and either case is refused.
        if (to.isEmpty() == group.isEmpty())
            return answer(kBadRequest, QStringLiteral("give either to or groupID"));
        // The three forms add up, in the order "text", "texts", "elements".
        QJsonArray elements;
        if (body.value(QStringLiteral("text")).isString())
            elements.append(QJsonObject{{QStringLiteral("type"), 1}, {QStringLiteral("text"), body.value(QStringLiteral("text"))}});
        for (const QJsonValue& t : body.value(QStringLiteral("texts")).toArray())
            elements.append(QJsonObject{{QStringLiteral("type"), 1}, {QStringLiteral("text"), t.toString()}});
        for (const QJsonValue& e : body.value(QStringLiteral("elements")).toArray())
            elements.append(e);
        int delivered = 0;
        {
            std::lock_guard<std::mutex> lock(hub->mutex);
            const quint64 seq = ++hub->seq;
            // A direct notice has the sender in "userID" and an empty "groupID"; a group notice
            // has it the other way round.
            const QJsonObject message{{QStringLiteral("msgID"), QStringLiteral("notice-%1").arg(seq)},
                                      {QStringLiteral("timestamp"), double(QDateTime::currentSecsSinceEpoch())},
                                      {QStringLiteral("seq"), double(seq)},
                                      {QStringLiteral("sender"), noticeSender()},
                                      {QStringLiteral("userID"), group.isEmpty() ? noticeSender() : QString()},
                                      {QStringLiteral("groupID"), group},
                                      {QStringLiteral("elements"), elements}};
            // An unknown group gives an empty set, so the answer is a success with 0 delivered.
            const QSet<QString> users = group.isEmpty() ? QSet<QString>{to} : hub->groups.value(group);
            for (const QString& user : users) {
                // A user without a current session is passed over, and the message is not kept for
                // a later login.
                if (auto session = hub->sessions.value(hub->sessionOfUser.value(user))) {
                    session->messages.push_back(message);
                    ++delivered;
                }
            }
        }
        hub->changed.notify_all();
        return answer(0, QStringLiteral("success"), {{QStringLiteral("delivered"), delivered}});
    });
}

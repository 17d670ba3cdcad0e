/*
 * Connects the store of QR codes to the service from two sides: the client's paths issue a code
 * and poll its state, while control paths and console commands play the phone. Both phone-side
 * forms go through act, which settles which code is meant, runs one step on the store and reports
 * an Outcome. A confirmation reaches the client at its next poll, where the login answer for the
 * confirming number is added. The codes and their locking live in QrCodes; nothing is kept here.
 */
#include "QrLoginPaths.h"

#include "LocalService.h"
#include "QrCodes.h"
#include "RecordedRequest.h"
#include "SeedData.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

namespace {
// The code is a text such as "QR_CODE_NOT_FOUND", unlike the numbers that other paths pass to
// ScriptedAnswer::error.
ScriptedAnswer failure(const QString& code, const QString& msg)
{
    return ScriptedAnswer::json(QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("msg"), msg}}, 400);
}

// The code a control request names: "qrCode" in the JSON body or the query; the newest code by default.
QString namedCode(const RecordedRequest& r)
{
    QString code = r.json().value(QStringLiteral("qrCode")).toString();
    if (code.isEmpty()) {
        // Read only when the body names no code. The loop runs to the end, so the last of several
        // "qrCode" items counts.
        for (const auto& item : r.queryItems) {
            if (item.first == QLatin1String("qrCode"))
                code = item.second;
        }
    }
    return code.isEmpty() ? QStringLiteral("last") : code;
}

// Looks in the body and then the query, as namedCode does, but may return an empty text: act then
// takes the built-in account for a confirmation.
QString namedMobile(const RecordedRequest& r)
{
    QString mobile = r.json().value(QStringLiteral("mobile")).toString();
    if (mobile.isEmpty()) {
        for (const auto& item : r.queryItems) {
            if (item.first == QLatin1String("mobile"))
                mobile = item.second;
        }
    }
    return mobile;
}

QString builtInNumber(const SeedData& data)
{
    return data.section(QStringLiteral("user")).value(QStringLiteral("account")).toString();
}

// The order is tied to the verbs in act, which are picked by int(action).
enum class Action { Scan, Confirm, Cancel, Expire };

// On failure both error and message are filled; on success error stays empty and message says what
// was done.
struct Outcome
{
    bool ok = false;
    QString code;    // the code acted on
    QString error;   // failure code text
    QString message; // for the console and "msg"
};

Outcome act(LocalService& s, Action action, const QString& named, QString mobile)
{
    QrCodes& codes = s.qrCodes();
    Outcome out;
    // "last" is resolved once, here, so that the step, the message and the caller's answer all
    // concern the same code even if a new one is issued meanwhile.
    out.code = named == QLatin1String("last") ? codes.last() : named;
    if (out.code.isEmpty()) {
        out.error = QStringLiteral("QR_CODE_NOT_FOUND");
        out.message = QStringLiteral("no QR code has been issued");
        return out;
    }
    bool done = false;
    switch (action) {
    case Action::Scan: done = codes.scan(out.code); break;
    case Action::Cancel: done = codes.cancel(out.code); break;
    case Action::Expire: done = codes.expire(out.code); break;
    case Action::Confirm:
        if (mobile.isEmpty())
            mobile = builtInNumber(s.data());
        // Checked before the code changes state: a confirmed code makes the client's poll ask for
        // the login answer of this number. After a refusal here the code still waits and can be
        // confirmed with another number.
        if (!s.data().hasAccount(mobile)) {
            out.error = QStringLiteral("ACCOUNT_NOT_FOUND");
            out.message = QStringLiteral("no account for %1").arg(mobile);
            return out;
        }
        done = codes.confirm(out.code, mobile);
        break;
    }
    if (!done) {
        out.error = QStringLiteral("QR_CODE_NOT_LIVE");
        out.message = QStringLiteral("QR code %1 is unknown, expired or already finished").arg(out.code);
        return out;
    }
    // In the order of Action: Cancel has the value 2 and picks "cancelled".
    static const char* const verbs[] = {"scanned", "confirmed", "cancelled", "expired"};
    out.ok = true;
    out.message = QStringLiteral("QR code %1 %2").arg(out.code, QLatin1String(verbs[int(action)]));
    if (action == Action::Confirm)
        out.message += QStringLiteral(" by %1").arg(mobile);
    return out;
}

QJsonArray liveList(LocalService& s)
{
    QJsonArray list;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (const QrCodes::Entry& e : s.qrCodes().live()) {
        // The remaining time stops at 0, so a code that ended 3 s ago shows 0 and not -3000.
        list.append(QJsonObject{{QStringLiteral("qrCode"), e.code},
                                {QStringLiteral("qrStatus"), QrCodes::stateName(e.state)},
                                {QStringLiteral("expiresInMs"), double(qMax<qint64>(0, e.expiresAtMs - now))},
                                {QStringLiteral("mobile"), e.mobile}});
    }
    return list;
}
}

void QrLoginPaths::install(LocalService& service)
{
    LocalService* s = &service;
    const QString post = QStringLiteral("POST");

    s->setHandler(post, QStringLiteral("/middle/auth/v2/qr/scan/getQrCode"), [s](const RecordedRequest&) {
        const QString code = s->qrCodes().issue();
        s->notice(QStringLiteral("QR login code issued: %1 (phone: qr-scan last, then qr-confirm last [number])").arg(code));
        return ScriptedAnswer::ok({{QStringLiteral("qrCode"), code}});
    });

    s->setHandler(post, QStringLiteral("/middle/auth/v2/qr/scan/getQrStatus"), [s](const RecordedRequest& r) {
        const QString code = r.json().value(QStringLiteral("qrCode")).toString();
        // Polling a confirmed code also removes it, so just one answer carries "loginUserDo"; a
        // repeated poll gets QR_CODE_NOT_FOUND. A missing "qrCode" is an empty text, which poll
        // refuses the same way.
        const std::optional<QrCodes::Entry> entry = s->qrCodes().poll(code);
        if (!entry)
            return failure(QStringLiteral("QR_CODE_NOT_FOUND"), QStringLiteral("二维码不存在或已失效"));
        QJsonObject fields{{QStringLiteral("qrStatus"), QrCodes::stateName(entry->state)}};
        if (entry->state == QrCodes::State::Confirmed)
            fields.insert(QStringLiteral("loginUserDo"), s->data().loginAnswer(entry->mobile));
        return ScriptedAnswer::ok(fields);
    });

    const QList<QPair<QString, Action>> actions{{QStringLiteral("scan"), Action::Scan},
                                                {QStringLiteral("confirm"), Action::Confirm},
                                                {QStringLiteral("cancel"), Action::Cancel},
                                                {QStringLiteral("expire"), Action::Expire}};
    for (const auto& a : actions) {
        // Each handler captures its own copy, since the list and the loop variable are gone when
        // requests come.
        const Action action = a.second;
        s->setHandler(QStringLiteral("*"), QStringLiteral("/local/qr/") + a.first, [s, action](const RecordedRequest& r) {
            const Outcome out = act(*s, action, namedCode(r), namedMobile(r));
            if (!out.ok)
                return failure(out.error, out.message);
            // The state is read back through live and not poll, which would remove a code just
            // confirmed before the client learned of it. If the client's poll takes the code in
            // between, nothing is found and "qrStatus" is empty.
            const std::optional<QrCodes::Entry> now = [&]() -> std::optional<QrCodes::Entry> {
                for (const QrCodes::Entry& e : s->qrCodes().live())
                    if (e.code == out.code)
                        return e;
                return std::nullopt;
            }();
            return ScriptedAnswer::ok({{QStringLiteral("qrCode"), out.code},
                                       {QStringLiteral("qrStatus"), now ? QrCodes::stateName(now->state) : QString()}});
        });
    }
    s->setHandler(QStringLiteral("*"), QStringLiteral("/local/qr/list"),
                  [s](const RecordedRequest&) { return ScriptedAnswer::json(liveList(*s)); });

    // One text per entry of actions, in the same order; the loop below pairs them by index, so a
    // new action needs a text at the same place.
    const QStringList helps{QStringLiteral("<code|last>: the phone scans the QR code"),
                            QStringLiteral("<code|last> [number]: the phone confirms the QR login (default: the built-in account)"),
                            QStringLiteral("<code|last>: the phone cancels the QR login"),
                            QStringLiteral("<code|last>: the QR code expires now")};
    for (int i = 0; i < actions.size(); ++i) {
        const Action action = actions.at(i).second;
        s->setConsoleCommand(QStringLiteral("qr-") + actions.at(i).first, helps.at(i), [s, action](const QStringList& args) {
            // value tolerates a short list: "qr-confirm" alone confirms the newest code for the
            // built-in account.
            const Outcome out = act(*s, action, args.value(0, QStringLiteral("last")), args.value(1));
            return out.ok ? out.message : QStringLiteral("refused: ") + out.message;
        });
    }
    s->setConsoleCommand(QStringLiteral("qr-list"), QStringLiteral("lists the QR codes the service knows"), [s](const QStringList&) {
        QStringList lines;
        for (const QJsonValue& v : liveList(*s)) {
            const QJsonObject o = v.toObject();
            // Whole seconds, cut off: 95900 ms shows as "95 s". The number brings its own leading
            // space, so a line without one has no trailing blank.
            lines << QStringLiteral("%1 %2 %3 s%4")
                         .arg(o.value(QStringLiteral("qrCode")).toString(), o.value(QStringLiteral("qrStatus")).toString())
                         .arg(qint64(o.value(QStringLiteral("expiresInMs")).toDouble()) / 1000)
                         .arg(o.value(QStringLiteral("mobile")).toString().isEmpty()
                                  ? QString() : QStringLiteral(" ") + o.value(QStringLiteral("mobile")).toString());
        }
        return lines.isEmpty() ? QStringLiteral("no QR codes") : lines.join(QLatin1Char('\n'));
    });
}

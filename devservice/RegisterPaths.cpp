/*
 * Registers the handlers that turn a phone number into an account or a confirmed login. A request
 * for a code passes the number and captcha checks and has a code sent; the next request returns
 * that code and either creates the account or, for a known number, receives a pending token. The
 * confirmation then trades this token for the real login answer. The last two handlers share one
 * table of pending tokens, while codes, captcha tokens and accounts live in the service. Each
 * handler checks the number first, and refusals leave through failure().
 */
#include "RegisterPaths.h"

#include "LocalService.h"
#include "OneTimeTokens.h"
#include "RecordedRequest.h"
#include "SeedData.h"
#include "ServiceCrypto.h"
#include "VerificationCodes.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QRegularExpression>

#include <atomic>
#include <memory>
#include <optional>
#include <mutex>

namespace {
const QString kPurpose = QStringLiteral("register");
// Atomic because setPendingLifetimeMs() may write it while a handler issues a token. The starting
// value is 300000 ms.
std::atomic<qint64> pendingLifetimeMs{5 * 60 * 1000};

// Tokens handed out for a number that has an account already: good for one confirmation of that login,
// bound to the account, and for nothing else (they never become access tokens).
class PendingLogins
{
public:
    struct Entry
    {
        QString userId;
        QString mobile;
        qint64 expiresAtMs = 0;
    };

    QString issue(const QString& userId, const QString& mobile)
    {
        // Sixteen random bytes give 32 hex digits, so a token is 40 characters long with its
        // prefix.
        const QString token = QStringLiteral("pending-") + QString::fromLatin1(ServiceCrypto::randomBytes(16).toHex());
        std::lock_guard<std::mutex> lock(mutex_);
        // The expiry is fixed at issue, so a later change of the lifetime leaves tokens already
        // handed out as they are.
        entries_.insert(token, Entry{userId, mobile, QDateTime::currentMSecsSinceEpoch() + pendingLifetimeMs.load()});
        return token;
    }

    // The token's entry, removed: whatever the outcome of the confirmation, it is not usable again.
    bool take(const QString& token, Entry* entry)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto found = entries_.find(token);
        if (token.isEmpty() || found == entries_.end())
            return false;
        *entry = found.value();
        // Erasing comes before the expiry test, so an expired token is used up as well. In that
        // case the entry is filled in although the result is false. Lookup and removal share one
        // lock, so two requests with the same token cannot both succeed.
        entries_.erase(found);
        return entry->expiresAtMs > QDateTime::currentMSecsSinceEpoch();
    }

private:
    std::mutex mutex_;
    QHash<QString, Entry> entries_;
};

ScriptedAnswer failure(int status, const QString& code, const QString& msg)
{
    // The code is a text here, unlike the numeric one of ScriptedAnswer::error(), so the body is
    // built directly.
    return ScriptedAnswer::json(QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("msg"), msg}}, status);
}

bool isMainlandMobile(const QString& text)
{
    // A 1, then a digit from 3 to 9, then nine more digits: eleven in all. A number starting with
    // 12 is refused.
    static const QRegularExpression mobile(QStringLiteral("^1[3-9]\\d{9}$"));
    return mobile.match(text).hasMatch();
}

// The number in the body must be the one in X-Account (enciphered with the service key).
std::optional<ScriptedAnswer> refuseNumber(const RecordedRequest& r, const QString& mobile)
{
    if (!isMainlandMobile(mobile))
        return failure(400, QStringLiteral("MOBILE_INVALID"), QStringLiteral("手机号码格式不正确"));
    // An absent or unreadable X-Account arrives as an empty account and is refused like one that
    // names another number.
    if (r.account.isEmpty() || r.account != mobile)
        return failure(400, QStringLiteral("ACCOUNT_MISMATCH"), QStringLiteral("账号信息校验失败"));
    return std::nullopt;
}
}

void RegisterPaths::setPendingLifetimeMs(qint64 ms) { pendingLifetimeMs.store(ms); }

void RegisterPaths::install(LocalService& service)
{
    // The handlers keep this pointer, so they may run only while the service lives.
    LocalService* s = &service;
    const QString post = QStringLiteral("POST");
    // Shared by the two handlers that issue and take tokens, and alive as long as either of them.
    // Each install() makes its own table, so a token is known only to the service that issued it.
    auto pending = std::make_shared<PendingLogins>();

    s->setHandler(post, QStringLiteral("/middle/auth/v2/app/register/validate"), [s](const RecordedRequest& r) {
        const QJsonObject body = r.json();
        const QString mobile = body.value(QStringLiteral("mobile")).toString();
        if (auto refused = refuseNumber(r, mobile))
            return *refused;
        // Checked after the number and before sending: a malformed number never reaches the
        // captcha token, and a bad captcha never causes a code to be sent.
        if (!s->captchaTokens().consume(body.value(QStringLiteral("tokenX")).toString()))
            return failure(400, QStringLiteral("CAPTCHA_INVALID"), QStringLiteral("图形验证已失效，请重新验证"));
        const VerificationCodes::Sent sent = s->codes().send(kPurpose, mobile);
        // The wait is rounded up to whole seconds, so the client is not told to retry too early:
        // 59001 ms becomes 60, 59000 ms stays 59.
        if (!sent.ok)
            return failure(400, QStringLiteral("SEND_TOO_OFTEN"),
                           QStringLiteral("验证码发送过于频繁，请%1秒后重试").arg((sent.waitMs + 999) / 1000));
        s->notice(QStringLiteral("registration code for %1: %2").arg(mobile, sent.code));
        return ScriptedAnswer::ok();
    });

    s->setHandler(post, QStringLiteral("/middle/auth/v2/app/register/auto-login"), [s, pending](const RecordedRequest& r) {
        const QJsonObject body = r.json();
        const QString mobile = body.value(QStringLiteral("mobile")).toString();
        if (auto refused = refuseNumber(r, mobile))
            return *refused;
        const VerificationCodes::Check check =
            s->codes().check(kPurpose, mobile, body.value(QStringLiteral("smsCode")).toString());
        if (check != VerificationCodes::Check::Ok)
            return failure(400, QStringLiteral("SMS_CODE_INVALID"), VerificationCodes::message(check));
        SeedData& data = s->data();
        // Reached only with a correct code. A new number gets its account first and then the full
        // login answer with the flag added; a known number gets just its user id and a pending
        // token under the name "accessToken".
        if (!data.hasAccount(mobile)) {
            data.createAccount(mobile);
            QJsonObject record = data.loginAnswer(mobile);
            record.insert(QStringLiteral("isNewRegisteredUser"), true);
            return ScriptedAnswer::ok(record);
        }
        const QString userId = data.accountRecord(mobile).value(QStringLiteral("userId")).toString();
        return ScriptedAnswer::ok({{QStringLiteral("isNewRegisteredUser"), false},
                                   {QStringLiteral("userId"), userId},
                                   {QStringLiteral("accessToken"), pending->issue(userId, mobile)}});
    });

    s->setHandler(post, QStringLiteral("/middle/auth/confirm-login"), [s, pending](const RecordedRequest& r) {
        const QJsonObject body = r.json();
        const QString mobile = body.value(QStringLiteral("account")).toString();
        if (auto refused = refuseNumber(r, mobile))
            return *refused;
        // Tested before take(), so a request without a device id leaves the pending token usable.
        if (body.value(QStringLiteral("deviceId")).toString().isEmpty())
            return failure(400, QStringLiteral("PARAM_INVALID"), QStringLiteral("参数错误"));
        PendingLogins::Entry entry;
        // From here on the token is spent, even if the number or user id below turns out not to
        // match.
        const bool live = pending->take(r.bearerToken(), &entry);
        // The entry counts only when the token was live. It must then name both the number and the
        // user id of this body, so a token issued for one account cannot confirm another.
        if (!live || entry.mobile != mobile || entry.userId != body.value(QStringLiteral("userId")).toString())
            return failure(401, QStringLiteral("LOGIN_CONFIRM_INVALID"), QStringLiteral("登录确认已失效，请重新注册"));
        return ScriptedAnswer::ok(s->data().loginAnswer(mobile));
    });

    s->setConsoleCommand(QStringLiteral("reg-code"), QStringLiteral("reg-code <number>: the live registration code"),
                         [s](const QStringList& arguments) {
                             // value(0) gives an empty text when the command is typed without a
                             // number, so no length check is needed.
                             const QString mobile = arguments.value(0);
                             const QString code = s->codes().lastCode(kPurpose, mobile);
                             return code.isEmpty() ? QStringLiteral("no registration code for %1").arg(mobile)
                                                   : QStringLiteral("registration code for %1: %2").arg(mobile, code);
                         });
}

/*
 * Registers the handlers for logging out and for cancelling an account. Cancelling takes three
 * calls in order: send a code, validate it, then cancel; the validation is remembered per account
 * in an object shared by the last two handlers. Every handler first turns away requests without a
 * valid token, and the cancellation steps take the account from that token. A cancellation is only
 * marked with a deadline, and the token used for it is revoked.
 */
#include "UnsubscribePaths.h"

#include "LocalService.h"
#include "OneTimeTokens.h"
#include "RecordedRequest.h"
#include "SeedData.h"
#include "SessionPaths.h"
#include "SmsLoginPaths.h"
#include "VerificationCodes.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>

#include <memory>
#include <mutex>

namespace {
const QString kUnsubscribePathsPurpose = QStringLiteral("unsubscribe");
const QString kAutoRenew = QStringLiteral("autoRenew");

ScriptedAnswer unsubscribePathsRefuse(const QString& code, const QString& msg)
{
    return ScriptedAnswer::json(QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("msg"), msg}}, 400);
}

// Accounts whose code was confirmed, with the time; the cancellation spends it.
class Validated
{
public:
    void mark(const QString& account)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A second confirmation overwrites the first and starts the time again.
        at_.insert(account, QDateTime::currentMSecsSinceEpoch());
    }
    bool take(const QString& account)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Taking removes the entry even when it turns out to be too old, so one confirmation
        // serves one attempt. An account without an entry yields 0, which the test below rejects.
        const qint64 when = at_.take(account);
        return when > 0 && QDateTime::currentMSecsSinceEpoch() - when <= UnsubscribePaths::kValidatedForMs;
    }

private:
    std::mutex mutex_;
    QHash<QString, qint64> at_;
};

// The account comes from the bearer token, so a request body can only be compared with it and
// cannot choose another account.
QString unsubscribePathsAccountOf(LocalService* s, const RecordedRequest& r) { return s->data().accountOfToken(r.bearerToken()); }

// An account without an entry in the section counts as not renewing.
bool renewsItself(LocalService* s, const QString& account)
{
    return s->data().section(kAutoRenew).value(account).toBool();
}
} // namespace

void UnsubscribePaths::install(LocalService& service)
{
    LocalService* s = &service;
    const QString post = QStringLiteral("POST");
    // The shared pointer keeps the confirmations alive after install() returns, since the handlers
    // hold copies of it. The service itself is captured as a plain pointer and has to outlive its
    // handlers.
    auto validated = std::make_shared<Validated>();

    s->setHandler(post, QStringLiteral("/middle/auth/logout"), [s](const RecordedRequest& r) {
        if (auto refused = SessionPaths::refuseWithoutToken(s->data(), r))
            return *refused;
        s->data().revokeToken(r.bearerToken());
        return ScriptedAnswer::ok();
    });

    s->setHandler(post, QStringLiteral("/middle/auth/unsubscribe/verify/send"), [s](const RecordedRequest& r) {
        if (auto refused = SessionPaths::refuseWithoutToken(s->data(), r))
            return *refused;
        const QJsonObject body = r.json();
        const QString account = unsubscribePathsAccountOf(s, r);
        // A mismatch is refused before the captcha token is consumed and before a code is sent.
        if (account.isEmpty() || body.value(QStringLiteral("account")).toString() != account)
            return unsubscribePathsRefuse(QStringLiteral("ACCOUNT_MISMATCH"), QStringLiteral("请求账号与登录账号不一致"));
        if (!s->captchaTokens().consume(body.value(QStringLiteral("tokenX")).toString()))
            return unsubscribePathsRefuse(QStringLiteral("TOKENX_INVALID"), QStringLiteral("安全验证已失效，请重新验证"));
        const VerificationCodes::Sent sent = s->codes().send(kUnsubscribePathsPurpose, account);
        if (!sent.ok)
            return unsubscribePathsRefuse(QStringLiteral("SMS_SEND_TOO_OFTEN"),
                          QStringLiteral("验证码发送过于频繁，请%1秒后再试").arg((sent.waitMs + 999) / 1000));
        s->notice(SmsLoginPaths::noticeLine(account, sent.code));
        return ScriptedAnswer::ok();
    });

    s->setHandler(post, QStringLiteral("/middle/auth/unsubscribe/validate"), [s, validated](const RecordedRequest& r) {
        if (auto refused = SessionPaths::refuseWithoutToken(s->data(), r))
            return *refused;
        const QJsonObject body = r.json();
        const QString account = unsubscribePathsAccountOf(s, r);
        if (account.isEmpty() || body.value(QStringLiteral("account")).toString() != account)
            return unsubscribePathsRefuse(QStringLiteral("ACCOUNT_MISMATCH"), QStringLiteral("请求账号与登录账号不一致"));
        // The purpose and the account must be the same pair that was given to send(), or the code
        // would be looked up under another key.
        const VerificationCodes::Check check =
            s->codes().check(kUnsubscribePathsPurpose, account, body.value(QStringLiteral("validateCode")).toString());
        if (check != VerificationCodes::Check::Ok)
            return unsubscribePathsRefuse(QStringLiteral("CODE_REFUSED"), VerificationCodes::message(check));
        validated->mark(account);
        // Tells the client already at this step whether automatic renewal is on, because the
        // cancellation below is refused while it is.
        return ScriptedAnswer::ok({{QStringLiteral("isContinuousUser"), renewsItself(s, account)}});
    });

    s->setHandler(post, QStringLiteral("/middle/auth/unsubscribe"), [s, validated](const RecordedRequest& r) {
        if (auto refused = SessionPaths::refuseWithoutToken(s->data(), r))
            return *refused;
        const QString account = unsubscribePathsAccountOf(s, r);
        // The confirmation is spent here, before the renewal check, so a request refused for
        // automatic renewal needs a new code before the next attempt.
        if (account.isEmpty() || !validated->take(account))
            return unsubscribePathsRefuse(QStringLiteral("NOT_VALIDATED"), QStringLiteral("请先完成短信验证"));
        if (renewsItself(s, account))
            return unsubscribePathsRefuse(QStringLiteral("AUTO_RENEW_ON"),
                          QStringLiteral("检测到您已开启连续包月服务，请先前往微信/支付宝解除协议再申请注销。"));
        // One reading of the clock serves both the stored deadline and the console line, so the
        // two agree.
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        s->data().markForCancellation(account, now, now + kGraceMs);
        // Done after the account is marked; the token is no longer needed, because the account was
        // resolved from it above.
        s->data().revokeToken(r.bearerToken());
        s->notice(QStringLiteral("account %1 will be cancelled on %2; a login before then withdraws it")
                      .arg(account, QDateTime::fromMSecsSinceEpoch(now + kGraceMs).toString(Qt::ISODate)));
        return ScriptedAnswer::ok();
    });
}

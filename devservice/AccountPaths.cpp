/*
 * Registers handlers on a LocalService through which a signed-in user changes the mailbox,
 * password or display name. Each handler first turns away requests without a token, takes the
 * account number from that token, and answers at the first check that fails. Mailbox and password
 * changes need a send request and then a checking request, tied together by a code kept under a
 * purpose and a key. Replacing a bound mailbox needs such a pair for the old address first, which
 * yields a serial id for the binding step. Accepted names and addresses go into the account
 * record, and times of change into a section of their own.
 */
#include "AccountPaths.h"

#include "LocalService.h"
#include "OneTimeTokens.h"
#include "RecordedRequest.h"
#include "SeedData.h"
#include "ServiceCrypto.h"
#include "SessionPaths.h"
#include "SmsLoginPaths.h"
#include "VerificationCodes.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QRegularExpression>

#include <memory>
#include <mutex>

namespace {
// The first argument of the code store's send and check. The sending and the checking handler of a
// pair must pass the same one, together with the same key.
const QString kNewMail = QStringLiteral("mail-new");
const QString kOldMail = QStringLiteral("mail-old");
const QString kPassword = QStringLiteral("password");
// Section of the seed data with one object per account number, holding passwordChangedAt and
// usernameChangedAt in milliseconds since the epoch.
const QString kChanges = QStringLiteral("accountChanges");

ScriptedAnswer refuse(const QString& code, const QString& msg)
{
    return ScriptedAnswer::json(QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("msg"), msg}}, 400);
}

// Every failed check answers with the same code, so only the message tells the reasons apart.
ScriptedAnswer refuseCheck(VerificationCodes::Check check)
{
    return refuse(QStringLiteral("CODE_REFUSED"), VerificationCodes::message(check));
}

// The serial ids that prove a user read the bound mailbox; each counts once, for its own account.
class MailSerials
{
public:
    // Makes 24 hex digits from 12 random bytes. An id stays in the table until it is spent, and
    // issuing another one does not replace it.
    QString issue(const QString& account)
    {
        const QString id = QString::fromLatin1(ServiceCrypto::randomBytes(12).toHex());
        std::lock_guard<std::mutex> lock(mutex_);
        serials_.insert(id, account);
        return id;
    }
    // Only looks and leaves the id in place, so a binding attempt refused at a later check can be
    // repeated with the same id.
    bool matches(const QString& id, const QString& account) const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return !id.isEmpty() && serials_.value(id) == account;
    }
    // Removing an id that is not in the table does nothing, so the binding handler may also call
    // this for an account that had no mailbox and sent no id.
    void spend(const QString& id)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        serials_.remove(id);
    }

private:
    // Mutable because matches() is const and still has to lock.
    mutable std::mutex mutex_;
    QHash<QString, QString> serials_; // id -> account number
};

// The number of the account the request's token belongs to.
QString accountOf(LocalService* s, const RecordedRequest& r)
{
    return s->data().recordForToken(r.bearerToken()).value(QStringLiteral("account")).toString();
}

bool isMailAddress(const QString& address)
{
    static const QRegularExpression mail(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    return mail.match(address).hasMatch();
}

// A code for a new address is kept per account and address, so it binds only the address it went to.
QString newMailKey(const QString& account, const QString& address) { return account + QLatin1Char(' ') + address; }

// Letters, digits and the special characters the rules name; each class counts once.
int characterClasses(const QString& password)
{
    // Anything that is neither an ASCII letter nor a digit falls to the last branch, so a space or
    // a Chinese character counts as special. "abcDEF12" has lower, upper and digit and gives 3.
    bool upper = false, lower = false, digit = false, special = false;
    for (QChar c : password) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            upper = true;
        else if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            lower = true;
        else if (c.isDigit())
            digit = true;
        else
            special = true;
    }
    return int(upper) + int(lower) + int(digit) + int(special);
}

// True when b lies exactly step after a and both are digits, both ASCII lower case or both ASCII
// upper case. The class test keeps neighbours in the code table apart: '9' and ':' differ by one
// but are no run.
bool sameClassStep(QChar a, QChar b, int step)
{
    const bool digits = a.isDigit() && b.isDigit();
    const bool lowers = a.isLower() && b.isLower() && a.unicode() < 128 && b.unicode() < 128;
    const bool uppers = a.isUpper() && b.isUpper() && a.unicode() < 128 && b.unicode() < 128;
    return (digits || lowers || uppers) && int(b.unicode()) - int(a.unicode()) == step;
}

// Four equal characters in a row (case counts), or four in steps of one up or down ("1234", "dcba").
bool hasRun(const QString& p)
{
    // Slides a window of four over the password. For "abc1234" i ends at 3, where the window is
    // "1234"; a password shorter than four never enters the loop.
    for (int i = 0; i + 3 < p.size(); ++i) {
        if (p[i] == p[i + 1] && p[i] == p[i + 2] && p[i] == p[i + 3])
            return true;
        // All three pairs must go the same way, so "1232" with steps 1, 1, -1 is no run.
        for (int step : {1, -1}) {
            if (sameClassStep(p[i], p[i + 1], step) && sameClassStep(p[i + 1], p[i + 2], step)
                && sameClassStep(p[i + 2], p[i + 3], step))
                return true;
        }
    }
    return false;
}
} // namespace

QString AccountPaths::mailNoticeLine(const QString& address, const QString& code)
{
    // The two-argument arg() fills both places in one pass, so a "%2" inside the address is not
    // replaced by the code.
    return QStringLiteral("mail code for %1: %2").arg(address, code);
}

// The rules are tried in order and the first one broken supplies the text, which the reset handler
// sends on as "msg".
QString AccountPaths::passwordRefusal(const QString& password, const QString& account)
{
    if (password.size() < 8 || password.size() > 20)
        return QStringLiteral("密码长度需为8-20位");
    if (characterClasses(password) < 3)
        return QStringLiteral("密码需包含大写字母、小写字母、数字、特殊符号中至少三类");
    if (hasRun(password))
        return QStringLiteral("密码不能包含4位以上的重号或连号");
    // Tries each window of four characters of the account. For account "90417263" the window at i
    // = 1 is "0417", so "Ab!0417xy" is refused. An account shorter than four has no window and the
    // rule does not apply.
    for (int i = 0; i + 4 <= account.size(); ++i) {
        if (password.contains(account.mid(i, 4)))
            return QStringLiteral("密码不能包含账号中的连续4位");
    }
    return {};
}

void AccountPaths::install(LocalService& service)
{
    // The handlers keep this plain pointer, so the service must outlive them.
    LocalService* s = &service;
    const QString post = QStringLiteral("POST");
    // Shared by the handler that issues serial ids and the one that accepts them; their copies of
    // the pointer keep the table alive after install() returns. Each call of install() starts a
    // new table.
    auto serials = std::make_shared<MailSerials>();

    s->setHandler(post, QStringLiteral("/middle/auth/auth-email-code"), [s](const RecordedRequest& r) {
        if (auto refused = SessionPaths::refuseWithoutToken(s->data(), r))
            return *refused;
        const QJsonObject body = r.json();
        const QString account = accountOf(s, r);
        const QString address = body.value(QStringLiteral("email")).toString();
        if (!s->captchaTokens().consume(body.value(QStringLiteral("tokenX")).toString()))
            return refuse(QStringLiteral("TOKENX_INVALID"), QStringLiteral("安全验证已失效，请重新验证"));
        if (!isMailAddress(address))
            return refuse(QStringLiteral("EMAIL_INVALID"), QStringLiteral("邮箱格式不正确"));
        const QString owner = s->data().accountOfEmail(address);
        // Both conditions must hold: the address leads to this account and its record holds
        // exactly the same text. An address that leads here but is spelled differently from the
        // stored one goes on.
        if (owner == account && s->data().accountRecord(account).value(QStringLiteral("email")).toString() == address)
            return refuse(QStringLiteral("EMAIL_SAME"), QStringLiteral("新邮箱与原绑定邮箱一致"));
        // An empty owner is taken to mean that the address is free.
        if (!owner.isEmpty() && owner != account)
            return refuse(QStringLiteral("EMAIL_TAKEN"), QStringLiteral("该邮箱已绑定其他账号"));
        const VerificationCodes::Sent sent = s->codes().send(kNewMail, newMailKey(account, address));
        // Adding 999 rounds the wait up to whole seconds: 1200 ms gives 2, and 1 ms gives 1 rather
        // than 0.
        if (!sent.ok)
            return refuse(QStringLiteral("CODE_TOO_OFTEN"),
                          QStringLiteral("验证码发送过于频繁，请%1秒后再试").arg((sent.waitMs + 999) / 1000));
        s->notice(mailNoticeLine(address, sent.code));
        return ScriptedAnswer::ok();
    });

    s->setHandler(post, QStringLiteral("/middle/auth/verify-email-code"), [s, serials](const RecordedRequest& r) {
        if (auto refused = SessionPaths::refuseWithoutToken(s->data(), r))
            return *refused;
        const QJsonObject body = r.json();
        const QString account = accountOf(s, r);
        const QString address = body.value(QStringLiteral("email")).toString();
        const QString serialId = body.value(QStringLiteral("serialId")).toString();
        // Empty for an account without a mailbox, which is what lets a first binding through
        // without a serial id.
        const QString bound = s->data().accountRecord(account).value(QStringLiteral("email")).toString();
        // Changing a bound address needs the proof that the old one was read.
        if (!bound.isEmpty() && !serials->matches(serialId, account))
            return refuse(QStringLiteral("SERIAL_INVALID"), QStringLiteral("请先验证原邮箱"));
        if (!isMailAddress(address))
            return refuse(QStringLiteral("EMAIL_INVALID"), QStringLiteral("邮箱格式不正确"));
        if (address == bound)
            return refuse(QStringLiteral("EMAIL_SAME"), QStringLiteral("新邮箱与原绑定邮箱一致"));
        // The key is built from the address in this request, so it must be written exactly as it
        // was when the code was requested.
        const VerificationCodes::Check check =
            s->codes().check(kNewMail, newMailKey(account, address), body.value(QStringLiteral("code")).toString());
        if (check != VerificationCodes::Check::Ok)
            return refuseCheck(check);
        // Asked again although the sending handler already did, because another account may have
        // bound the address between the two requests.
        const QString owner = s->data().accountOfEmail(address);
        if (!owner.isEmpty() && owner != account)
            return refuse(QStringLiteral("EMAIL_TAKEN"), QStringLiteral("该邮箱已绑定其他账号"));
        // Spent only once every check has passed, so a mistyped code does not force the user to
        // prove the old mailbox again.
        serials->spend(serialId);
        s->data().updateAccount(account, {{QStringLiteral("email"), address}});
        return ScriptedAnswer::ok();
    });

    s->setHandler(post, QStringLiteral("/middle/auth/getOldEmailCode"), [s](const RecordedRequest& r) {
        if (auto refused = SessionPaths::refuseWithoutToken(s->data(), r))
            return *refused;
        const QString account = accountOf(s, r);
        const QString bound = s->data().accountRecord(account).value(QStringLiteral("email")).toString();
        if (!s->captchaTokens().consume(r.json().value(QStringLiteral("tokenX")).toString()))
            return refuse(QStringLiteral("TOKENX_INVALID"), QStringLiteral("安全验证已失效，请重新验证"));
        // With no old address there is nothing to prove; such an account binds its first one
        // directly.
        if (bound.isEmpty())
            return refuse(QStringLiteral("EMAIL_NONE"), QStringLiteral("账号未绑定邮箱"));
        // Keyed by the account alone, so the checking request needs to carry only the code.
        const VerificationCodes::Sent sent = s->codes().send(kOldMail, account);
        if (!sent.ok)
            return refuse(QStringLiteral("CODE_TOO_OFTEN"),
                          QStringLiteral("验证码发送过于频繁，请%1秒后再试").arg((sent.waitMs + 999) / 1000));
        s->notice(mailNoticeLine(bound, sent.code));
        return ScriptedAnswer::ok();
    });

    s->setHandler(post, QStringLiteral("/middle/auth/verifyOldEmailCode"), [s, serials](const RecordedRequest& r) {
        if (auto refused = SessionPaths::refuseWithoutToken(s->data(), r))
            return *refused;
        const QString account = accountOf(s, r);
        const VerificationCodes::Check check = s->codes().check(kOldMail, account, r.json().value(QStringLiteral("code")).toString());
        if (check != VerificationCodes::Check::Ok)
            return refuseCheck(check);
        // The client must hand this id back as "serialId" when it binds the new address.
        return ScriptedAnswer::ok({{QStringLiteral("serialId"), serials->issue(account)}});
    });

    s->setHandler(post, QStringLiteral("/middle/auth/password/verify/send"), [s](const RecordedRequest& r) {
        if (auto refused = SessionPaths::refuseWithoutToken(s->data(), r))
            return *refused;
        const QJsonObject body = r.json();
        const QString account = accountOf(s, r);
        // The account in the body must be the one behind the token, so a signed-in user cannot
        // have a code sent to another number.
        if (body.value(QStringLiteral("account")).toString() != account)
            return refuse(QStringLiteral("ACCOUNT_MISMATCH"), QStringLiteral("请求账号与登录账号不一致"));
        if (!s->captchaTokens().consume(body.value(QStringLiteral("tokenX")).toString()))
            return refuse(QStringLiteral("TOKENX_INVALID"), QStringLiteral("安全验证已失效，请重新验证"));
        const VerificationCodes::Sent sent = s->codes().send(kPassword, account);
        if (!sent.ok)
            return refuse(QStringLiteral("SMS_SEND_TOO_OFTEN"),
                          QStringLiteral("验证码发送过于频繁，请%1秒后再试").arg((sent.waitMs + 999) / 1000));
        // The account number is also the number the SMS line names.
        s->notice(SmsLoginPaths::noticeLine(account, sent.code));
        return ScriptedAnswer::ok();
    });

    s->setHandler(post, QStringLiteral("/middle/auth/reset/password"), [s](const RecordedRequest& r) {
        if (auto refused = SessionPaths::refuseWithoutToken(s->data(), r))
            return *refused;
        const QJsonObject body = r.json();
        const QString account = accountOf(s, r);
        if (body.value(QStringLiteral("account")).toString() != account)
            return refuse(QStringLiteral("ACCOUNT_MISMATCH"), QStringLiteral("请求账号与登录账号不一致"));
        // The code is checked before the password rules, so a request with a wrong code learns
        // nothing about its password.
        const VerificationCodes::Check check = s->codes().check(kPassword, account, body.value(QStringLiteral("code")).toString());
        if (check != VerificationCodes::Check::Ok)
            return refuseCheck(check);
        const QString refusal = passwordRefusal(body.value(QStringLiteral("targetPwd")).toString(), account);
        if (!refusal.isEmpty())
            return refuse(QStringLiteral("PASSWORD_RULE"), refusal);
        // The password itself is not kept: there is no password login here, only when it changed.
        QJsonObject changes = s->data().section(kChanges);
        // The section holds all accounts, so it is read, this account's entry is changed, and the
        // whole is written back. Starting from the existing entry keeps the time of the last name
        // change.
        QJsonObject mine = changes.value(account).toObject();
        // JSON numbers are doubles, which hold a millisecond time exactly.
        mine.insert(QStringLiteral("passwordChangedAt"), double(QDateTime::currentMSecsSinceEpoch()));
        changes.insert(account, mine);
        s->data().setSection(kChanges, changes);
        return ScriptedAnswer::ok();
    });

    s->setHandler(post, QStringLiteral("/middle/auth/username"), [s](const RecordedRequest& r) {
        if (auto refused = SessionPaths::refuseWithoutToken(s->data(), r))
            return *refused;
        const QJsonObject body = r.json();
        const QString account = accountOf(s, r);
        // This request carries the account number under "mobile" instead of "account".
        if (body.value(QStringLiteral("mobile")).toString() != account)
            return refuse(QStringLiteral("ACCOUNT_MISMATCH"), QStringLiteral("请求账号与登录账号不一致"));
        // Matched after trimming, so blanks at the ends neither count toward the 15 characters nor
        // get stored, while blanks inside are allowed.
        static const QRegularExpression allowed(QStringLiteral("^[\\x{4E00}-\\x{9FA5}a-zA-Z0-9\\s]{1,15}$"));
        const QString name = body.value(QStringLiteral("username")).toString().trimmed();
        if (name.isEmpty() || !allowed.match(name).hasMatch())
            return refuse(QStringLiteral("USERNAME_INVALID"), QStringLiteral("姓名格式不正确"));
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        QJsonObject changes = s->data().section(kChanges);
        QJsonObject mine = changes.value(account).toObject();
        // An account that has never changed its name has no entry and reads as 0, which the test
        // below lets pass.
        const qint64 last = qint64(mine.value(QStringLiteral("usernameChangedAt")).toDouble());
        // The gap is 7,776,000,000 ms, and a change exactly that long after the last one is
        // accepted.
        if (last > 0 && now - last < kNameChangeGapMs)
            return refuse(QStringLiteral("USERNAME_TOO_OFTEN"), QStringLiteral("90天内仅限修改一次"));
        mine.insert(QStringLiteral("usernameChangedAt"), double(now));
        changes.insert(account, mine);
        s->data().setSection(kChanges, changes);
        // The new name is not compared with the current one, so sending the same name again also
        // starts a new waiting period.
        s->data().updateAccount(account, {{QStringLiteral("username"), name}});
        return ScriptedAnswer::ok();
    });
}

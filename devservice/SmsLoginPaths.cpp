/*
 * Handles login by SMS code in two steps. The send path spends a captcha token, has codes()
 * produce a code and shows it as a console notice; the login path checks the code and answers with
 * the account's login record. Both first require that the request's account, the number in the
 * body and the number format agree. A help page and a console word that issues captcha tokens
 * complete it.
 */
#include "SmsLoginPaths.h"

#include "LocalService.h"
#include "OneTimeTokens.h"
#include "RecordedRequest.h"
#include "SeedData.h"
#include "VerificationCodes.h"

#include <QJsonObject>
#include <QRegularExpression>

namespace {
// Sending and checking must use the same purpose, or codes() would be asked about a code it was
// not told to send for that purpose.
const QString kSmsLoginPathsPurpose = QStringLiteral("login");

// Refusals of both paths go out as HTTP 400 with a text code the client can tell apart and a
// message for the user.
ScriptedAnswer smsLoginPathsRefuse(const QString& code, const QString& msg)
{
    return ScriptedAnswer::json(QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("msg"), msg}}, 400);
}

// Gives the error code for a failed check and an empty string for Ok. Missing leaves the switch
// and shares the final return, which also keeps the function defined for a value outside the list.
QString checkCode(VerificationCodes::Check check)
{
    switch (check) {
    case VerificationCodes::Check::Ok: return QString();
    case VerificationCodes::Check::Wrong: return QStringLiteral("SMS_CODE_WRONG");
    case VerificationCodes::Check::Expired: return QStringLiteral("SMS_CODE_EXPIRED");
    case VerificationCodes::Check::Used: return QStringLiteral("SMS_CODE_USED");
    case VerificationCodes::Check::Voided: return QStringLiteral("SMS_CODE_VOIDED");
    case VerificationCodes::Check::Missing: break;
    }
    return QStringLiteral("SMS_CODE_MISSING");
}

// The number a request of a logged-out client speaks for must be the one it names in its body.
std::optional<ScriptedAnswer> smsLoginPathsRefuseNumber(const RecordedRequest& r, const QString& mobile)
{
    // The test for empty is needed because an empty account would equal an empty number in the
    // body. A mismatch is reported before the format is looked at.
    if (r.account.isEmpty() || r.account != mobile)
        return smsLoginPathsRefuse(QStringLiteral("ACCOUNT_MISMATCH"), QStringLiteral("请求账号与手机号不一致"));
    if (!SmsLoginPaths::isMainlandMobile(mobile))
        return smsLoginPathsRefuse(QStringLiteral("MOBILE_INVALID"), QStringLiteral("手机号码格式不正确"));
    return std::nullopt;
}

// Builds the whole page in one language. The times in the text are fixed words, not read from
// codes(), so they do not follow a change of the limits there.
QByteArray helpPage(bool english)
{
    const QString title = english ? QStringLiteral("Not receiving the code?") : QStringLiteral("收不到验证码？");
    const QString text = english
        ? QStringLiteral("<p>Check that the number is right and that the phone has signal.</p>"
                         "<p>A new code can be requested after 60 seconds; a code is valid for 5 minutes.</p>"
                         "<p>With this local service the code is printed on the service's console.</p>")
        : QStringLiteral("<p>请确认手机号码正确、手机信号良好。</p>"
                         "<p>60秒后可重新获取验证码；验证码5分钟内有效。</p>"
                         "<p>使用本地服务时，验证码显示在服务的控制台上。</p>");
    return QStringLiteral("<!DOCTYPE html><html lang=\"%1\"><head><meta charset=\"utf-8\"><title>%2</title></head>"
                          "<body><h1 id=\"title\">%2</h1><div id=\"content\">%3</div></body></html>")
        .arg(english ? QStringLiteral("en") : QStringLiteral("zh"), title, text)
        .toUtf8();
}
} // namespace

bool SmsLoginPaths::isMainlandMobile(const QString& number)
{
    // Eleven digits, with each alternative listing allowed prefixes. 134 needs a fourth digit from
    // 0 to 8, so 1348 passes and 1349 matches no alternative. The static object is built on first
    // use and then shared.
    static const QRegularExpression mobile(QStringLiteral(
        "^(?:134[0-8]\\d{7}|(?:13[5-9]|15[0-27-9]|178|18[2-47-8]|19[5-8])\\d{8}|"
        "(?:133|153|173|177|180|181|189|190|191|193|199)\\d{8}|(?:13[0-2]|15[56]|166|17[56]|18[56]|196)\\d{8}|"
        "192\\d{8})$"));
    return mobile.match(number).hasMatch();
}

QString SmsLoginPaths::noticeLine(const QString& mobile, const QString& code)
{
    return QStringLiteral("SMS code for %1: %2").arg(mobile, code);
}

void SmsLoginPaths::install(LocalService& service)
{
    LocalService* s = &service;
    const QString post = QStringLiteral("POST");

    s->setHandler(post, QStringLiteral("/middle/auth/login/verify/send"), [s](const RecordedRequest& r) {
        const QJsonObject body = r.json();
        const QString mobile = body.value(QStringLiteral("account")).toString();
        // Comes before the captcha token is consumed, so a request refused for its number leaves
        // the token usable.
        if (auto refused = smsLoginPathsRefuseNumber(r, mobile))
            return *refused;
        // The captcha's token counts once, whatever becomes of the request.
        if (!s->captchaTokens().consume(body.value(QStringLiteral("tokenX")).toString()))
            return smsLoginPathsRefuse(QStringLiteral("TOKENX_INVALID"), QStringLiteral("安全验证已失效，请重新验证"));
        // Runs only after the captcha token was accepted. When codes() declines to send, the token
        // is spent all the same and the client needs a new one.
        const VerificationCodes::Sent sent = s->codes().send(kSmsLoginPathsPurpose, mobile);
        // The wait is rounded up to whole seconds: 59,001 ms gives (59,001 + 999) / 1000 = 60, so
        // the user is not told to come back too early.
        if (!sent.ok)
            return smsLoginPathsRefuse(QStringLiteral("SMS_SEND_TOO_OFTEN"),
                          QStringLiteral("验证码发送过于频繁，请%1秒后再试").arg((sent.waitMs + 999) / 1000));
        // The code leaves the service only through this notice; the answer to the client just says
        // that it was sent.
        s->notice(noticeLine(mobile, sent.code));
        return ScriptedAnswer::ok();
    });

    s->setHandler(post, QStringLiteral("/middle/auth/verify/login"), [s](const RecordedRequest& r) {
        const QJsonObject body = r.json();
        const QString mobile = body.value(QStringLiteral("mobile")).toString();
        if (auto refused = smsLoginPathsRefuseNumber(r, mobile))
            return *refused;
        // Tested before the code, so a request without a device does not reach the check of the
        // code.
        if (body.value(QStringLiteral("deviceId")).toString().isEmpty())
            return smsLoginPathsRefuse(QStringLiteral("DEVICE_ID_MISSING"), QStringLiteral("缺少设备标识"));
        const VerificationCodes::Check check =
            s->codes().check(kSmsLoginPathsPurpose, mobile, body.value(QStringLiteral("smsCode")).toString());
        // One result feeds both parts of the refusal: checkCode gives the code for the client,
        // VerificationCodes::message the text for the user.
        if (check != VerificationCodes::Check::Ok)
            return smsLoginPathsRefuse(checkCode(check), VerificationCodes::message(check));
        // A number verified for the first time becomes an account.
        if (!s->data().hasAccount(mobile))
            s->data().createAccount(mobile);
        // Reached only with a correct code and an existing account, as the lines above have
        // created it if needed.
        return ScriptedAnswer::ok(s->data().loginAnswer(mobile));
    });

    s->setHandler(QStringLiteral("GET"), QStringLiteral("/VerificationCodeHelp"), [](const RecordedRequest& r) {
        // Any other value, or none, gives the Chinese page.
        const bool english = r.queryValue(QStringLiteral("lang")) == QLatin1String("en");
        return ScriptedAnswer::status(200, helpPage(english), "text/html; charset=utf-8");
    });

    // Issues from the same captchaTokens() store that the send path consumes from, so a script can
    // request a code without solving the captcha; each token works for one request.
    s->setConsoleCommand(QStringLiteral("sms-tokenx"), QStringLiteral("a captcha token (\"tokenX\") for scripting a code request"),
                         [s](const QStringList&) { return QStringLiteral("tokenX: ") + s->captchaTokens().issue(); });
}

/*
 * Answers the client's diagnostic reports and uploads by checking them and acknowledging them,
 * without keeping their content. Most handlers first settle who is calling, by report signature or
 * by session token, then look at the form of the body or the uploaded file. The checks return an
 * answer to send when they refuse and nothing when the request may go on, so each handler returns
 * at the first refusal. The settings behind the signature are read from the service's data on
 * every check, so a change there applies to the next request.
 */
#include "ReportPaths.h"

#include "LocalService.h"
#include "RecordedRequest.h"
#include "SeedData.h"
#include "SessionPaths.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace {
const QString kReportPathsSection = QStringLiteral("report");
const QString kSignedReportPath = QStringLiteral("/middle/client/log/normal");
const QString kAlarmPath = QStringLiteral("/middle/client/v2/soft-probe/collect/alarm-info");

QJsonObject reportSettings(const SeedData& data)
{
    // The defaults replace an empty section as a whole. A section with any member is taken as it
    // stands, so whoever sets one of the two values has to set both.
    QJsonObject settings = data.section(kReportPathsSection);
    if (settings.isEmpty()) {
        settings = {{QStringLiteral("appId"), QStringLiteral("7351024698135790246")},
                    {QStringLiteral("signingKey"), QStringLiteral("9c2f71d04b6e8a35f0c1d2e3b4a59687")}};
    }
    return settings;
}

ScriptedAnswer badRequest(const QString& why) { return ScriptedAnswer::error(400, 400, why); }

// A report body: a JSON object whose members are all strings.
bool isStringObject(const RecordedRequest& r)
{
    // A body that does not parse gives a null document and fails the next test. An empty object
    // passes; {"cost": "12"} passes and {"cost": 12} does not.
    const QJsonDocument document = r.jsonDocument();
    if (!document.isObject())
        return false;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isString())
            return false;
    }
    return true;
}

std::optional<ScriptedAnswer> refuseWithoutFile(const RecordedRequest& r, const QString& part)
{
    // A text field under the right name is not enough, the part needs a file name. Once this lets
    // a request through, the handlers may use r.part() with the same name without testing for
    // nullptr.
    const RecordedRequest::Part* file = r.part(part);
    if (!file || !file->isFile())
        return badRequest(QStringLiteral("缺少文件"));
    return std::nullopt;
}
} // namespace

QString ReportPaths::signature(const QString& appId, const QString& timestamp, const QByteArray& key)
{
    const QByteArray text = (appId + QLatin1Char(':') + timestamp).toUtf8();
    // Sized for the largest digest OpenSSL can produce; HMAC() reports the bytes it really wrote
    // in length, 32 for SHA-256, which become 64 hex digits.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.constData(), key.size(), reinterpret_cast<const unsigned char*>(text.constData()),
         size_t(text.size()), digest, &length);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex());
}

bool ReportPaths::takesSignature(const QString& path)
{
    // Has to name the same paths whose handlers call refuseBadSignature().
    return path == kSignedReportPath || path == kAlarmPath;
}

std::optional<ScriptedAnswer> ReportPaths::refuseBadSignature(const SeedData& data, const RecordedRequest& r)
{
    const QJsonObject settings = reportSettings(data);
    const QString appId = QString::fromUtf8(r.header("appId"));
    const QString timestamp = QString::fromUtf8(r.header("timestamp"));
    bool numeric = false;
    const qint64 seconds = timestamp.toLongLong(&numeric);
    // Signed over the timestamp text exactly as sent, not over the parsed number, so the client
    // must put the same characters in the header and in the signed text.
    const QString expected = QStringLiteral("HMAC-SHA256 signature=")
        + signature(appId, timestamp, settings.value(QStringLiteral("signingKey")).toString().toUtf8());
    // The five-minute window is open on both sides, so a client clock may run behind or ahead:
    // with the service at 1300, a timestamp of 1000 or 1600 passes and 999 does not. Every
    // mismatch gives the same 401. The hex digits must be lower case, because the texts are
    // compared exactly.
    if (appId != settings.value(QStringLiteral("appId")).toString() || r.header("authType") != "APP_ID_AUTH" || !numeric
        || qAbs(QDateTime::currentSecsSinceEpoch() - seconds) > 300 || QString::fromUtf8(r.header("Authorization")) != expected)
        return ScriptedAnswer::error(401, 401, QStringLiteral("签名校验失败"));
    return std::nullopt;
}

void ReportPaths::install(LocalService& service)
{
    LocalService* s = &service;
    const QString post = QStringLiteral("POST");

    s->setHandler(post, kSignedReportPath, [s](const RecordedRequest& r) {
        if (auto refused = refuseBadSignature(s->data(), r))
            return *refused;
        return isStringObject(r) ? ScriptedAnswer::ok() : badRequest(QStringLiteral("报告格式错误"));
    });

    s->setHandler(post, QStringLiteral("/middle/client/log/login"), [](const RecordedRequest& r) {
        return isStringObject(r) ? ScriptedAnswer::ok() : badRequest(QStringLiteral("报告格式错误"));
    });

    s->setHandler(post, QStringLiteral("/middle/client/log/disconnection"), [s](const RecordedRequest& r) {
        if (auto refused = SessionPaths::refuseWithoutToken(s->data(), r))
            return *refused;
        // Only the outer form counts: any JSON array passes, even an empty one.
        return r.jsonDocument().isArray() ? ScriptedAnswer::ok() : badRequest(QStringLiteral("日志格式错误"));
    });

    // Signed while nobody is logged in, with the user's token otherwise.
    s->setHandler(post, kAlarmPath, [s](const RecordedRequest& r) {
        // The mere presence of "appId" picks the check, and there is no falling back: a request
        // with a bad signature is refused even if a token would have been accepted. Both schemes
        // use the "Authorization" header.
        const auto refused = r.hasHeader("appId") ? refuseBadSignature(s->data(), r)
                                                  : SessionPaths::refuseWithoutToken(s->data(), r);
        if (refused)
            return *refused;
        return isStringObject(r) ? ScriptedAnswer::ok() : badRequest(QStringLiteral("报告格式错误"));
    });

    // Accepted only when the dump arrived whole: its MD5 must match the "md5" field.
    s->setHandler(post, QStringLiteral("/middle/client/log/collectCrashFile"), [s](const RecordedRequest& r) {
        if (auto refused = SessionPaths::refuseWithoutToken(s->data(), r))
            return *refused;
        if (auto refused = refuseWithoutFile(r, QStringLiteral("crashFile")))
            return *refused;
        // toHex() writes lower-case digits and the comparison is exact, so an upper-case "md5" is
        // refused, as is a missing one, which reads as empty text.
        const QByteArray md5 = QCryptographicHash::hash(r.part(QStringLiteral("crashFile"))->content, QCryptographicHash::Md5).toHex();
        if (r.field(QStringLiteral("md5")).toLatin1() != md5)
            return badRequest(QStringLiteral("文件校验失败"));
        return ScriptedAnswer::ok();
    });

    // The answer body is the log id that the user passes on to customer service.
    s->setHandler(post, QStringLiteral("/middle/client/log/roactivelyUpload"), [s](const RecordedRequest& r) {
        if (auto refused = SessionPaths::refuseWithoutToken(s->data(), r))
            return *refused;
        if (auto refused = refuseWithoutFile(r, QStringLiteral("file")))
            return *refused;
        // Derived from the content, so the same file gets the same id again: "TS" and the first 12
        // hex digits of its SHA-256 in upper case, 14 characters together.
        const QByteArray id = "TS" + QCryptographicHash::hash(r.part(QStringLiteral("file"))->content, QCryptographicHash::Sha256).toHex().left(12).toUpper();
        return ScriptedAnswer::status(200, id, "text/plain");
    });

    s->setHandler(post, QStringLiteral("/middle/client/log/escalationClientLogFiles"), [s](const RecordedRequest& r) {
        if (auto refused = SessionPaths::refuseWithoutToken(s->data(), r))
            return *refused;
        // The value is compared with case, though the header's name is not.
        if (r.header("Auth-Type") != "API")
            return badRequest(QStringLiteral("缺少Auth-Type"));
        if (auto refused = refuseWithoutFile(r, QStringLiteral("crashFile")))
            return *refused;
        return r.field(QStringLiteral("logId")).isEmpty() ? badRequest(QStringLiteral("缺少logId")) : ScriptedAnswer::ok();
    });
}

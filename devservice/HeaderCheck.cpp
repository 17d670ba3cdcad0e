/*
 * Checks the headers of a recorded request and returns one text for each rule it breaks.
 * problems() first decides whether the request is an API call or an upload, then runs the identity
 * checks both share. An upload stops there, while an API call goes on to language, body and
 * authorization rules. The helpers append to one list, so a request can collect several texts and
 * their order follows the checks.
 */
#include "HeaderCheck.h"

#include "RecordedRequest.h"
#include "ReportPaths.h"

#include <QRegularExpression>

namespace {
void require(const RecordedRequest& r, const QByteArray& name, QStringList& out)
{
    // Trimming makes a header of blanks alone count as missing.
    if (r.header(name).trimmed().isEmpty())
        out << QStringLiteral("%1 missing").arg(QString::fromLatin1(name));
}

void checkIdentity(const RecordedRequest& r, QStringList& out)
{
    require(r, "traceId", out);
    const QByteArray traceId = r.header("traceId");
    static const QRegularExpression hex32(QStringLiteral("^[0-9a-f]{32}$"));
    // An empty value is skipped because require() has already reported it, which leaves one text
    // for it instead of two.
    if (!traceId.isEmpty() && !hex32.match(QString::fromLatin1(traceId)).hasMatch())
        out << QStringLiteral("traceId is not 32 lower-case hexadecimal digits");
    if (r.header("from") != "PC_WIN")
        out << QStringLiteral("from is not PC_WIN");
    require(r, "Origin", out);
    require(r, "version", out);
    require(r, "OSVersion", out);
    require(r, "OSModel", out);
}

bool matches(const char* pattern, const QByteArray& value)
{
    // Anchoring makes the pattern cover the whole value: "12a" fails "[0-9]+", and so does an
    // empty value.
    return QRegularExpression(QRegularExpression::anchoredPattern(QLatin1String(pattern)))
        .match(QString::fromLatin1(value))
        .hasMatch();
}

// The report signature's form; whether it is the right one is for the path's handler to say.
void checkSignature(const RecordedRequest& r, QStringList& out)
{
    if (!matches("HMAC-SHA256 signature=[0-9a-f]{64}", r.header("Authorization")))
        out << QStringLiteral("Authorization is not an HMAC-SHA256 signature");
    require(r, "appId", out);
    if (!matches("[0-9]+", r.header("timestamp")))
        out << QStringLiteral("timestamp is not a number of seconds");
    if (r.header("authType") != "APP_ID_AUTH")
        out << QStringLiteral("authType is not APP_ID_AUTH");
}
}

QStringList HeaderCheck::problems(const RecordedRequest& r)
{
    QStringList out;
    const bool multipart = r.header("Content-Type").startsWith("multipart/form-data");
    // One of these headers is enough to hold the request to all the rules; without the test, a
    // plain page download would be reported for every header it lacks.
    const bool apiCall = r.hasHeader("dkey") || r.hasHeader("traceId") || r.hasHeader("from");
    if (!multipart && !apiCall)
        return out;

    checkIdentity(r, out);
    if (multipart) {
        if (r.hasHeader("Expect"))
            out << QStringLiteral("Expect sent with an upload");
        // Uploads leave here, so language, "newWin", "dkey" and the authorization rules are not
        // applied to them.
        return out;
    }

    const QByteArray language = r.header("Accept-Language");
    if (language != "zh-CN" && language != "en-US" && language != "zh-TW")
        out << QStringLiteral("Accept-Language is not zh-CN, en-US or zh-TW");
    const QByteArray newWin = r.header("newWin");
    if (newWin != "0" && newWin != "1")
        out << QStringLiteral("newWin is not 0 or 1");
    if (r.method == QLatin1String("POST")) {
        require(r, "Content-Type", out);
        require(r, "dkey", out);
    }
    // A signature counts only on a path that takes one; elsewhere the same header falls to the
    // bearer rule and is reported. A request without Authorization is not reported for that.
    const bool hasAuth = r.hasHeader("Authorization");
    // The signed report paths take a signature instead of a bearer token.
    if (hasAuth && ReportPaths::takesSignature(r.path) && r.header("Authorization").startsWith("HMAC-SHA256 "))
        checkSignature(r, out);
    else if (hasAuth && r.bearerToken().isEmpty())
        out << QStringLiteral("Authorization is not a bearer token");
    // The confirmation of a registration's login carries its pending token beside the account.
    if (hasAuth && r.hasHeader("X-Account") && r.path != QLatin1String("/middle/auth/confirm-login"))
        out << QStringLiteral("X-Account sent with a bearer token");
    if (r.hasHeader("X-Account") && r.account.isEmpty())
        out << QStringLiteral("X-Account does not decipher with the service key");
    return out;
}

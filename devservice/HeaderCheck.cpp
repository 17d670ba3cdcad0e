#include "HeaderCheck.h"

#include "RecordedRequest.h"

#include <QRegularExpression>

namespace {
void require(const RecordedRequest& r, const QByteArray& name, QStringList& out)
{
    if (r.header(name).trimmed().isEmpty())
        out << QStringLiteral("%1 missing").arg(QString::fromLatin1(name));
}

void checkIdentity(const RecordedRequest& r, QStringList& out)
{
    require(r, "traceId", out);
    const QByteArray traceId = r.header("traceId");
    static const QRegularExpression hex32(QStringLiteral("^[0-9a-f]{32}$"));
    if (!traceId.isEmpty() && !hex32.match(QString::fromLatin1(traceId)).hasMatch())
        out << QStringLiteral("traceId is not 32 lower-case hexadecimal digits");
    if (r.header("from") != "PC_WIN")
        out << QStringLiteral("from is not PC_WIN");
    require(r, "Origin", out);
    require(r, "version", out);
    require(r, "OSVersion", out);
    require(r, "OSModel", out);
}
}

QStringList HeaderCheck::problems(const RecordedRequest& r)
{
    QStringList out;
    const bool multipart = r.header("Content-Type").startsWith("multipart/form-data");
    const bool apiCall = r.hasHeader("dkey") || r.hasHeader("traceId") || r.hasHeader("from");
    if (!multipart && !apiCall)
        return out;

    checkIdentity(r, out);
    if (multipart) {
        if (r.hasHeader("Expect"))
            out << QStringLiteral("Expect sent with an upload");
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
    const bool hasAuth = r.hasHeader("Authorization");
    if (hasAuth && r.bearerToken().isEmpty())
        out << QStringLiteral("Authorization is not a bearer token");
    // The confirmation of a registration's login carries its pending token beside the account.
    if (hasAuth && r.hasHeader("X-Account") && r.path != QLatin1String("/middle/auth/confirm-login"))
        out << QStringLiteral("X-Account sent with a bearer token");
    if (r.hasHeader("X-Account") && r.account.isEmpty())
        out << QStringLiteral("X-Account does not decipher with the service key");
    return out;
}

#pragma once

#include <QMap>
#include <QString>

// Masks secret values in texts that go into log lines (logs are uploaded): passwords, SMS and
// verification codes, tokens, signatures, nonces and the "Authorization" header. Everything else stays
// as it was, so a line still shows which fields a request carried. Pure functions, any thread.
class LogRedactor
{
public:
    // The text that stands in for a secret value.
    static QString mask();

    // True for a JSON member, query item or header name whose value is secret (compared without case):
    // any name containing "password", "passwd" or "pwd"; "token" and names ending in "token";
    // "tokenX"; "userSig", "imUserSig"; "nonce"; "smsCode", "validateCode", "verifyCode",
    // "verificationCode"; "Authorization". "code" alone is secret only as text (see redactJson).
    static bool isSecretName(const QString& name);

    // A JSON body (or any text holding JSON members): the value of every secret member is replaced by
    // "\"******\"", keeping the layout of the rest. true, false and null stay (they hold no secret); a
    // member "code" is masked only when its value is a string (the service's numeric answer code stays).
    // Text that is not JSON is scanned the same way for "name": value pairs.
    static QString redactJson(const QString& text);
    static QString redactJson(const QByteArray& utf8);

    // A query "a=1&b=2" (with or without a leading "?", encoded or not): secret values become the mask.
    static QString redactQuery(const QString& query);
    // A URL: its query part redacted as above.
    static QString redactUrl(const QString& url);

    // A header map: secret values replaced by the mask, names and order kept.
    static QMap<QString, QString> redactHeaders(const QMap<QString, QString>& headers);
    // One header line "Name: value".
    static QString redactHeaderLine(const QString& line);
};

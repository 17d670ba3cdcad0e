#pragma once

#include <QMap>
#include <QString>

// Masks secret values in texts that go into log lines (logs are uploaded): passwords, SMS and
// verification codes, tokens, signatures, nonces and the "Authorization" header. Everything else stays
// as it was, so a line still shows which fields a request carried. Pure functions, any thread.
//
// Answers come from the network and may be hostile: every function reads its text once from left to right
// (a value is never scanned again for inner members), and JSON nested deeper than MaxDepth is masked whole
// from that level on, so a deeply nested answer costs no more than a flat one of the same size.
class LogRedactor
{
public:
    // Nesting levels (objects, arrays and JSON held in strings) shown in a log line.
    static constexpr int MaxDepth = 32;
    // Bytes of a body that a log line keeps (loggedBody).
    static constexpr int MaxBodyBytes = 4096;

    // The text that stands in for a secret value.
    static QString mask();

    // True for a JSON member, query item or header name whose value is secret (compared without case):
    // any name containing "password", "passwd" or "pwd"; "token" and names ending in "token";
    // "tokenX"; "userSig", "imUserSig"; "nonce"; "smsCode", "validateCode", "verifyCode",
    // "verificationCode"; "Authorization"; "random" (a meeting link's join secret); "serialId" (the proof
    // that a bound mailbox was read); "qrCode" (a QR login's code: its status poll answers the account's
    // login record). "code" alone is secret only as text (see redactJson).
    static bool isSecretName(const QString& name);

    // A body of a request or an answer, whatever its form: JSON (redactJson), form-encoded "a=1&b=2"
    // (redactQuery), or any other text (its "name": value and name=value pairs).
    static QString redactBody(const QString& text);
    static QString redactBody(const QByteArray& utf8);
    // A body as a log line shows it: redacted as redactBody does and, when longer than MaxBodyBytes, cut
    // to its first MaxBodyBytes (on a whole UTF-8 character) before redaction, followed by
    // " ...(N bytes in all)". A secret the cut falls into is masked like one left open at the text's end.
    static QString loggedBody(const QByteArray& utf8);

    // A JSON body (or any text holding JSON members): the value of every secret member is replaced by
    // "\"******\"", keeping the layout of the rest. Names count as decoded ("access\u0054oken" is
    // "accessToken"). true, false and null stay (they hold no secret); a member "code" is masked only when
    // its value is a string (the service's numeric answer code stays). A string value that holds JSON is
    // redacted the same way, one holding name=value pairs as redactPairs does; such a string is written
    // again with JSON escapes only when something in it was masked. Text that is not JSON is scanned the
    // same way for "name": value pairs.
    static QString redactJson(const QString& text);
    static QString redactJson(const QByteArray& utf8);

    // A query or form body "a=1&b=2" (with or without a leading "?", encoded or not): secret values
    // become the mask. Names count as percent-decoded ("pass%77ord").
    static QString redactQuery(const QString& query);
    // Free text: the value after "name=" for a secret name, up to the next "&", "#", ";", quote, angle
    // bracket or white space.
    static QString redactPairs(const QString& text);
    // A URL: its query redacted as above, name=value pairs of its fragment and the password of its
    // user part masked; everything else kept as written.
    static QString redactUrl(const QString& url);

    // A header map: secret values (and "Proxy-Authorization", "Cookie", "Set-Cookie") replaced by the
    // mask, names and order kept.
    static QMap<QString, QString> redactHeaders(const QMap<QString, QString>& headers);
    // One header line "Name: value".
    static QString redactHeaderLine(const QString& line);
};

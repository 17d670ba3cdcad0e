/*
 * Prepares the headers of a request in three steps that transfer runs in order. buildHeaders fills
 * a map from the worker's snapshot, headersSafe refuses a map that would break the line format,
 * and applyHeaders turns the entries into libcurl's list and logs them masked. applyHeaders does
 * no checking itself, so the refusal has to come first.
 */
#include "Tools/net/CurlUtil.h"

#include "QsLog/Logger.h"
#include "Tools/crypto/CryptoRSA.h"
#include "Tools/report/LogRedactor.h"
#include "Tools/util/Utils.h"


QMap<QString, QString> CurlUtil::buildHeaders(const QString& traceId, const QString& account) const
{
    QMap<QString, QString> headers;
    headers.insert(QStringLiteral("Accept-Language"), m_snapshot.languageCode);
    headers.insert(QStringLiteral("Content-Type"), QStringLiteral("application/octet-stream"));
    headers.insert(QStringLiteral("traceId"), traceId);
    headers.insert(QStringLiteral("from"), QStringLiteral("PC_WIN"));
    // The session token takes precedence: when logged in, the account argument is ignored.
    // Otherwise the account goes out encrypted, and with neither the request names no user.
    if (m_snapshot.loggedIn()) {
        headers.insert(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + m_snapshot.accessToken);
        if (!m_snapshot.locationTag.isEmpty())
            headers.insert(QStringLiteral("X-Location"), m_snapshot.locationTag);
    } else if (!account.isEmpty()) {
        const QString encrypted = CryptoRSA::publicEncrypt(account, m_snapshot.rsaPublicKey);
        APP_LOG(LOG_INFO, QStringLiteral("http headers:  X-Account:%1").arg(encrypted));
        headers.insert(QStringLiteral("X-Account"), encrypted);
    }
    headers.insert(QStringLiteral("Origin"), m_snapshot.webOrigin);
    headers.insert(QStringLiteral("version"), m_snapshot.clientVersion);
    headers.insert(QStringLiteral("Connection"), QStringLiteral("keep-alive"));
    headers.insert(QStringLiteral("OSVersion"), Utils::kernelVersionText());
    headers.insert(QStringLiteral("OSModel"), Utils::windowsVersionText());
    headers.insert(QStringLiteral("newWin"), Utils::isPreWindows10() ? QStringLiteral("0") : QStringLiteral("1"));
    return headers;
}

void CurlUtil::applyHeaders(CURL* curl, curl_slist** list, const QMap<QString, QString>& headers)
{
    // The same names in the same order, secret values masked.
    const QMap<QString, QString> shown = LogRedactor::redactHeaders(headers);
    QString logged = QStringLiteral("http headers: ");
    // Walks in step with the loop below, so redactHeaders must return one entry for each header;
    // with fewer, this iterator would run past the end.
    auto masked = shown.cbegin();
    for (auto it = headers.cbegin(); it != headers.cend(); ++it, ++masked) {
        // curl_slist_append copies the text, so this buffer may go after each round. It returns
        // null when memory runs out, and *list is replaced on success alone, so that the lines
        // gathered so far are not lost.
        const QByteArray line = it.key().toUtf8() + ": " + it.value().toUtf8();
        // libcurl leaves a line without a value off the wire (and, for its own headers, stops adding them).
        if (curl_slist* grown = curl_slist_append(*list, line.constData()))
            *list = grown;
        if (it != headers.cbegin())
            logged += QLatin1Char(',');
        logged += it.key() + QLatin1String(": ") + masked.value();
    }
    APP_LOG(LOG_INFO, logged);
    // Set after the loop because the first append creates the head of the list.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, *list);
}

bool CurlUtil::headersSafe(const QMap<QString, QString>& headers)
{
    // NUL is refused as well because curl_slist_append reads a C string and would cut the line
    // there.
    const auto breaksLine = [](const QString& text) {
        return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')) || text.contains(QChar(0));
    };
    for (auto it = headers.cbegin(); it != headers.cend(); ++it) {
        if (!breaksLine(it.key()) && !breaksLine(it.value()))
            continue;
        // The name only, with its control characters shown as escapes; the value may be a secret.
        QString name = it.key();
        // Keeps the log entry on one line too: a line feed in the name is written as a backslash
        // and an "n".
        name.replace(QLatin1Char('\r'), QLatin1String("\\r")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
        name.replace(QChar(0), QLatin1String("\\0"));
        APP_LOG(LOG_ERROR, QStringLiteral("http header %1 refused: line break in its name or value, request not sent").arg(name));
        return false;
    }
    return true;
}

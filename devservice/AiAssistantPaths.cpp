/*
 * Serves a small HTML page at GET /ai-assistant for a user whose id arrives enciphered in the
 * query. A request must pass three checks in turn: the id has to decipher (400), the token has to
 * be valid (401), and the token's record has to carry that same id (403). The key and iv are
 * shared by the whole process under one mutex and read anew for each request, so setCipher() takes
 * effect without another install().
 */
#include "AiAssistantPaths.h"

#include "LocalService.h"
#include "RecordedRequest.h"
#include "ScriptedAnswer.h"
#include "SeedData.h"

#include <QJsonObject>
#include <QString>

#include <openssl/evp.h>

#include <memory>
#include <mutex>
#include <optional>

namespace {

// Guards key and iv as a pair, so a request cannot combine a new key with an old iv.
std::mutex g_mutex;
QByteArray g_key = AiAssistantPaths::defaultKey();
QByteArray g_iv = AiAssistantPaths::defaultIv();

// Lets every early return in decipher() free the context.
struct CtxFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

std::optional<QByteArray> decipher(const QByteArray& cipher, const QByteArray& key, const QByteArray& iv)
{
    // OpenSSL gets bare pointers and reads 16 bytes from each, so the lengths must be checked
    // here. CBC input with padding is always a whole, non-zero number of blocks.
    if (key.size() != 16 || iv.size() != 16 || cipher.isEmpty() || cipher.size() % 16 != 0)
        return std::nullopt;
    std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                                   reinterpret_cast<const unsigned char*>(iv.constData())) != 1)
        return std::nullopt;
    // One block of room beyond the input, as EVP_DecryptUpdate may need it.
    QByteArray plain(cipher.size() + 16, '\0');
    int n = 0;
    int tail = 0;
    // The final call checks and strips the padding. A wrong key usually fails here but can slip
    // through, and then the id comparison in the handler refuses it.
    if (EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &n,
                          reinterpret_cast<const unsigned char*>(cipher.constData()), cipher.size()) != 1
        || EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + n, &tail) != 1)
        return std::nullopt;
    // A 20-byte id arrives as 32 bytes: the update writes 16, the final call 4, and the result is
    // cut to 20.
    plain.resize(n + tail);
    return plain;
}

// Only the title is escaped here; the body goes in as markup, so callers must escape the values
// they put into it.
ScriptedAnswer page(int status, const QString& title, const QString& body)
{
    const QByteArray html = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title>"
                                           "<style>button { display: block; width: 200px; height: 40px; margin: 8px; }</style>"
                                           "</head><body>%2</body></html>\n")
                                .arg(title.toHtmlEscaped(), body)
                                .toUtf8();
    return ScriptedAnswer::status(status, html, "text/html; charset=utf-8").unenciphered();
}

// The id and method enter the attributes unescaped, so pass fixed names only.
QString button(const QString& id, const QString& method)
{
    return QStringLiteral("<button id=\"%1\" onclick=\"VRIXJSBridge.invoke('%2', {}, function () {})\">%3</button>")
        .arg(id, method, method.toHtmlEscaped());
}

} // namespace

// The 16 characters serve as the key bytes themselves, which gives the length decipher() demands.
QByteArray AiAssistantPaths::defaultKey() { return QByteArrayLiteral("3d09e7b1a4f62c58"); }
QByteArray AiAssistantPaths::defaultIv() { return QByteArrayLiteral("f1b7094ad2c6e35a"); }

// Lengths are not checked here; with a wrong one, each later request is answered with 400.
void AiAssistantPaths::setCipher(const QByteArray& key, const QByteArray& iv)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_key = key;
    g_iv = iv;
}

void AiAssistantPaths::install(LocalService& service)
{
    SeedData* data = &service.data();
    service.setHandler(QStringLiteral("GET"), QStringLiteral("/ai-assistant"), [data](const RecordedRequest& r) {
        QByteArray key;
        QByteArray iv;
        {
            // Copies both under the lock, so deciphering runs without holding it.
            std::lock_guard<std::mutex> lock(g_mutex);
            key = g_key;
            iv = g_iv;
        }
        // A character outside Base64 makes the result empty, as does a missing parameter, and
        // decipher() refuses empty input.
        const QByteArray cipher = QByteArray::fromBase64(r.queryValue(QStringLiteral("userId")).toLatin1(),
                                                         QByteArray::AbortOnBase64DecodingErrors);
        const std::optional<QByteArray> userId = decipher(cipher, key, iv);
        if (!userId)
            return page(400, QStringLiteral("AI assistant"), QStringLiteral("<p id=\"error\">userId does not decipher</p>"));
        const QString token = r.queryValue(QStringLiteral("authorization"));
        if (token.isEmpty() || !data->isValidToken(token))
            return page(401, QStringLiteral("AI assistant"), QStringLiteral("<p id=\"error\">not signed in</p>"));
        const QJsonObject record = data->recordForToken(token);
        if (record.value(QStringLiteral("userId")).toString() != QString::fromUtf8(*userId))
            return page(403, QStringLiteral("AI assistant"), QStringLiteral("<p id=\"error\">token of another user</p>"));
        // The buttons invoke names that differ only in case or a trailing blank, each passed to
        // the bridge exactly as spelled.
        const QString body = QStringLiteral("<p id=\"user\">%1</p><p id=\"account\">%2</p><p id=\"xlocation\">%3</p>")
                                 .arg(QString::fromUtf8(*userId).toHtmlEscaped(), data->accountOfToken(token).toHtmlEscaped(),
                                      r.queryValue(QStringLiteral("xlocation")).toHtmlEscaped())
                             + button(QStringLiteral("close"), QStringLiteral("close"))
                             + button(QStringLiteral("closeUpper"), QStringLiteral("Close"))
                             + button(QStringLiteral("closeBlank"), QStringLiteral("close "));
        return page(200, QStringLiteral("AI assistant"), body);
    });
}

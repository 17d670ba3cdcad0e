// Feeds arbitrary text to QJsonWebToken::setToken. A refused token leaves the object as it was; an accepted
// one has a supported algorithm, and signing it again gives a token that reads back the same and verifies.
#include "Tools/crypto/QJsonWebToken.h"

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));

    QJsonWebToken token;
    token.setSecret(QStringLiteral("fuzz key"));
    const QString before = token.getToken();
    if (!token.setToken(text)) {
        check(token.getToken() == before);
        return 0;
    }
    check(QJsonWebToken::supportedAlgorithms().contains(token.getAlgorithmStr()));
    check(token.getHeaderJDoc().isObject() && token.getPayloadJDoc().isObject());
    token.isValid();
    token.claim(QStringLiteral("sub"));

    const QString resigned = token.getToken();
    check(token.isValid());
    QJsonWebToken reread = QJsonWebToken::fromTokenAndSecret(resigned, QStringLiteral("fuzz key"));
    check(reread.getHeaderQStr() == token.getHeaderQStr());
    check(reread.getPayloadQStr() == token.getPayloadQStr());
    check(reread.getAlgorithmStr() == token.getAlgorithmStr());
    check(reread.isValid());
    reread.setSecret(QStringLiteral("other key"));
    check(!reread.isValid());
    return 0;
}

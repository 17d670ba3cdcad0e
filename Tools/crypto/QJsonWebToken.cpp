/*
 * Builds, reads and checks JSON web tokens signed with an HMAC. Header and payload are each held
 * as a parsed document, which answers queries, and as a text, which is what gets signed.
 * getSignature joins the two encoded texts in m_byteAllData and signs them, and getToken appends
 * the signature. setToken goes the other way and keeps the received signature, which isValid
 * compares with one computed afresh, so the secret must be set before that check.
 */
#include "Tools/crypto/QJsonWebToken.h"

#include <QCryptographicHash>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

#include <openssl/crypto.h>

namespace {

constexpr auto kBase64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

QByteArray toBase64Url(const QByteArray& data) { return data.toBase64(kBase64Url); }

QByteArray fromBase64Url(const QByteArray& data)
{
    // Padding is optional when decoding, and characters outside the alphabet are skipped, so a
    // damaged segment is noticed only when its JSON fails to parse.
    return QByteArray::fromBase64(data, QByteArray::Base64UrlEncoding);
}

// All of the bytes as UTF-8: QString::fromUtf8(QByteArray) would stop at a zero byte.
QString utf8Text(const QByteArray& bytes) { return QString::fromUtf8(bytes.constData(), bytes.size()); }

// The fixed header text that setAlgorithmStr writes; the spacing is part of the format.
QString defaultHeaderText(const QString& algorithm)
{
    return QStringLiteral("{\"typ\": \"JWT\", \"alg\" : \"%1\"}").arg(algorithm);
}

// Header fields and claims need an object at the top level; a JSON array is refused.
bool isUsableDocument(const QJsonDocument& doc) { return !doc.isEmpty() && !doc.isNull() && doc.isObject(); }

}  // namespace

QJsonWebToken::QJsonWebToken()
{
    // This also fills the header text and the header document.
    setAlgorithmStr(QStringLiteral("HS256"));
    m_jdocPayload = QJsonDocument::fromJson(QByteArrayLiteral("{}"));
    m_strRandAlphanum = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
}

QJsonDocument QJsonWebToken::getHeaderJDoc() const { return m_jdocHeader; }

QString QJsonWebToken::getHeaderQStr() const { return m_strHeader; }

bool QJsonWebToken::setHeaderJDoc(const QJsonDocument& jdocHeader)
{
    if (!isUsableDocument(jdocHeader))
        return false;
    // A missing "alg", or one that is not a string, reads as empty text and is refused as
    // unsupported.
    const QString algorithm = jdocHeader.object().value(QStringLiteral("alg")).toString();
    if (!isAlgorithmSupported(algorithm))
        return false;
    // Nothing is assigned before all checks have passed, so a refused header leaves the token as
    // it was.
    m_jdocHeader = jdocHeader;
    m_strHeader = QString::fromUtf8(jdocHeader.toJson(QJsonDocument::Compact));
    m_strAlgorithm = algorithm;
    return true;
}

bool QJsonWebToken::setHeaderQStr(const QString& strHeader)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(strHeader.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !setHeaderJDoc(doc))
        return false;
    // Replaces the compact text that setHeaderJDoc has just stored. The signature covers the exact
    // bytes, so a received header with other spacing would no longer verify.
    m_strHeader = strHeader;
    return true;
}

QJsonDocument QJsonWebToken::getPayloadJDoc() const { return m_jdocPayload; }

QString QJsonWebToken::getPayloadQStr() const { return m_strPayload; }

bool QJsonWebToken::setPayloadJDoc(const QJsonDocument& jdocPayload)
{
    if (!isUsableDocument(jdocPayload))
        return false;
    m_jdocPayload = jdocPayload;
    m_strPayload = QString::fromUtf8(jdocPayload.toJson(QJsonDocument::Compact));
    return true;
}

bool QJsonWebToken::setPayloadQStr(const QString& strPayload)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(strPayload.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !setPayloadJDoc(doc))
        return false;
    // Kept as given for the same reason as the header: {"a": 1} and {"a":1} give different
    // signatures.
    m_strPayload = strPayload;
    return true;
}

// Replaces the stored signature. To check a received token, call isValid before this method or
// getToken; afterwards it would compare the computed signature with itself.
QByteArray QJsonWebToken::getSignature()
{
    // The signing input is the encoded header, a dot and the encoded payload; a payload of {}
    // becomes e30. It is kept because getToken needs the same bytes.
    m_byteAllData = toBase64Url(m_strHeader.toUtf8()) + '.' + toBase64Url(m_strPayload.toUtf8());
    const QByteArray key = m_strSecret.toUtf8();
    if (m_strAlgorithm == QLatin1String("HS256"))
        m_byteSignature = QMessageAuthenticationCode::hash(m_byteAllData, key, QCryptographicHash::Sha256);
    else if (m_strAlgorithm == QLatin1String("HS384"))
        m_byteSignature = QMessageAuthenticationCode::hash(m_byteAllData, key, QCryptographicHash::Sha384);
    else if (m_strAlgorithm == QLatin1String("HS512"))
        m_byteSignature = QMessageAuthenticationCode::hash(m_byteAllData, key, QCryptographicHash::Sha512);
    else
        m_byteSignature.clear();
    return m_byteSignature;
}

QByteArray QJsonWebToken::getSignatureBase64() { return toBase64Url(getSignature()); }

QString QJsonWebToken::getSecret() const { return m_strSecret; }

bool QJsonWebToken::setSecret(const QString& strSecret)
{
    // An empty secret is refused and the former one stays.
    if (strSecret.isEmpty())
        return false;
    m_strSecret = strSecret;
    return true;
}

void QJsonWebToken::setRandomSecret()
{
    const int alphabetSize = m_strRandAlphanum.size();
    if (alphabetSize == 0)
        return;
    QString secret(m_intRandLength, Qt::Uninitialized);
    QRandomGenerator* generator = QRandomGenerator::system();
    // bounded gives 0 to alphabetSize - 1, so the index stays inside the alphabet. A character
    // listed twice is drawn twice as often.
    for (int i = 0; i < m_intRandLength; ++i)
        secret[i] = m_strRandAlphanum.at(int(generator->bounded(quint32(alphabetSize))));
    m_strSecret = secret;
}

QString QJsonWebToken::getAlgorithmStr() const { return m_strAlgorithm; }

bool QJsonWebToken::setAlgorithmStr(const QString& strAlgorithm)
{
    if (!isAlgorithmSupported(strAlgorithm))
        return false;
    m_strAlgorithm = strAlgorithm;
    // The header is rebuilt whole, so other fields set earlier, such as "kid", are dropped.
    m_strHeader = defaultHeaderText(strAlgorithm);
    m_jdocHeader = QJsonDocument::fromJson(m_strHeader.toUtf8());
    return true;
}

QString QJsonWebToken::getToken()
{
    // Must come first, because this call fills m_byteAllData.
    const QByteArray signature = getSignatureBase64();
    return QString::fromLatin1(m_byteAllData + '.' + signature);
}

bool QJsonWebToken::setToken(const QString& strToken)
{
    // Empty parts are kept, so a text ending in its second dot still has three parts; its
    // signature is then empty and isValid fails on the length.
    const QStringList parts = strToken.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return false;

    // Parts 1 and 2 are normally base64url; a token whose parts are the JSON texts themselves is read too.
    QJsonWebToken parsed;
    // Read into a scratch token, so that a refused text leaves this one unchanged.
    bool encoded = parsed.setHeaderQStr(utf8Text(fromBase64Url(parts.at(0).toUtf8())))
                   && parsed.setPayloadQStr(utf8Text(fromBase64Url(parts.at(1).toUtf8())));
    if (!encoded) {
        // The first attempt may have accepted the header before the payload failed, so the second
        // starts from a new token.
        parsed = QJsonWebToken();
        if (!parsed.setHeaderQStr(parts.at(0)) || !parsed.setPayloadQStr(parts.at(1)))
            return false;
    }

    // Both texts have already passed these checks in the scratch token. Going through the setters
    // also takes over the algorithm, while the secret and the random-secret settings stay.
    setHeaderQStr(parsed.m_strHeader);
    setPayloadQStr(parsed.m_strPayload);
    // The signature is read in the same form as the other two parts: decoded to raw bytes, or
    // taken as the text's own bytes.
    m_byteSignature = encoded ? fromBase64Url(parts.at(2).toUtf8()) : parts.at(2).toUtf8();
    m_byteAllData.clear();
    return true;
}

QString QJsonWebToken::getRandAlphanum() const { return m_strRandAlphanum; }

void QJsonWebToken::setRandAlphanum(const QString& strRandAlphanum)
{
    // Only a null string is ignored; an empty one is stored and makes setRandomSecret do nothing.
    if (strRandAlphanum.isNull())
        return;
    m_strRandAlphanum = strRandAlphanum;
}

int QJsonWebToken::getRandLength() const { return m_intRandLength; }

void QJsonWebToken::setRandLength(const int& intRandLength)
{
    // Lengths outside 0 to 1000000 are ignored and the former one stays.
    if (intRandLength < 0 || intRandLength > 1000000)
        return;
    m_intRandLength = intRandLength;
}

bool QJsonWebToken::isValid() const
{
    // getSignature overwrites the stored signature, which is the value to be compared, so it runs
    // on a copy.
    QJsonWebToken copy(*this);
    const QByteArray expected = copy.getSignature();
    // Constant-time comparison: the time taken must not tell how many leading bytes of a forgery match.
    return expected.size() == m_byteSignature.size()
           && CRYPTO_memcmp(expected.constData(), m_byteSignature.constData(), size_t(expected.size())) == 0;
}

QJsonWebToken QJsonWebToken::fromTokenAndSecret(const QString& strToken, const QString& secret)
{
    QJsonWebToken token;
    // If the text is refused, the token keeps its default header and has no signature, so isValid
    // returns false.
    token.setToken(strToken);
    token.setSecret(secret);
    return token;
}

QStringList QJsonWebToken::supportedAlgorithms()
{
    return {QStringLiteral("HS256"), QStringLiteral("HS384"), QStringLiteral("HS512")};
}

void QJsonWebToken::appendClaim(const QString& strClaimType, const QString& strValue)
{
    QJsonObject payload = m_jdocPayload.object();
    // A claim of the same name is replaced.
    payload.insert(strClaimType, strValue);
    m_jdocPayload = QJsonDocument(payload);
    // The whole payload is written anew in compact form, so the spacing of a received text is lost
    // and its old signature no longer fits.
    m_strPayload = QString::fromUtf8(m_jdocPayload.toJson(QJsonDocument::Compact));
}

void QJsonWebToken::removeClaim(const QString& strClaimType)
{
    QJsonObject payload = m_jdocPayload.object();
    // Removing an absent claim changes no value, but the text is still rewritten in compact form
    // below.
    payload.remove(strClaimType);
    m_jdocPayload = QJsonDocument(payload);
    m_strPayload = QString::fromUtf8(m_jdocPayload.toJson(QJsonDocument::Compact));
}

QString QJsonWebToken::claim(const QString& strClaimType) const
{
    // Only string claims are returned; a missing claim or a number, such as "exp": 60, gives empty
    // text.
    return m_jdocPayload.object().value(strClaimType).toString();
}

bool QJsonWebToken::isAlgorithmSupported(const QString& strAlgorithm) const
{
    return supportedAlgorithms().contains(strAlgorithm);
}

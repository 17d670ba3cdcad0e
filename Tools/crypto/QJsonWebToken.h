#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QString>
#include <QStringList>

// Compact JSON web tokens signed with HS256, HS384 or HS512. The token's segments are made from the header
// and payload texts exactly as stored, spacing included. A token is a plain value used by one thread at a
// time; getSignature, getSignatureBase64 and getToken refresh the cached signing input and signature.
class QJsonWebToken
{
public:
    QJsonWebToken();
    QJsonWebToken(const QJsonWebToken& other) = default;
    QJsonWebToken& operator=(const QJsonWebToken& other) = default;
    ~QJsonWebToken() = default;

    QJsonDocument getHeaderJDoc() const;
    QString getHeaderQStr() const;
    bool setHeaderJDoc(const QJsonDocument& jdocHeader);
    bool setHeaderQStr(const QString& strHeader);

    QJsonDocument getPayloadJDoc() const;
    QString getPayloadQStr() const;
    bool setPayloadJDoc(const QJsonDocument& jdocPayload);
    bool setPayloadQStr(const QString& strPayload);

    QByteArray getSignature();
    QByteArray getSignatureBase64();

    QString getSecret() const;
    bool setSecret(const QString& strSecret);
    // A secret of getRandLength() characters drawn uniformly from getRandAlphanum() by the system's
    // cryptographic generator. With an empty alphabet the secret is left as it is.
    void setRandomSecret();

    QString getAlgorithmStr() const;
    bool setAlgorithmStr(const QString& strAlgorithm);

    QString getToken();
    bool setToken(const QString& strToken);

    QString getRandAlphanum() const;
    void setRandAlphanum(const QString& strRandAlphanum);
    int getRandLength() const;
    void setRandLength(const int& intRandLength);

    // Whether the stored signature is the one the header, payload, secret and algorithm give.
    // Claims such as the expiry time are not examined.
    bool isValid() const;

    static QJsonWebToken fromTokenAndSecret(const QString& strToken, const QString& secret);
    static QStringList supportedAlgorithms();

    void appendClaim(const QString& strClaimType, const QString& strValue);
    void removeClaim(const QString& strClaimType);
    QString claim(const QString& strClaimType) const;

private:
    bool isAlgorithmSupported(const QString& strAlgorithm) const;

    QJsonDocument m_jdocHeader;
    QJsonDocument m_jdocPayload;
    QByteArray m_byteSignature;
    QString m_strHeader;
    QString m_strPayload;
    QString m_strSecret;
    QString m_strAlgorithm;
    int m_intRandLength = 10;
    QString m_strRandAlphanum;
    QByteArray m_byteAllData;
};

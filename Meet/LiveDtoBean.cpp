/*
 * Converts the live-stream block between JSON and an object that owns its audience beans, and can
 * encrypt the password in place before it is written out.
 */
#include "Meet/LiveDtoBean.h"

#include "Model/MeetJson.h"
#include "Tools/crypto/CryptoRSA.h"

#include <QJsonArray>

LiveDtoBean::LiveDtoBean(QObject* parent) : QObject(parent) {}

LiveDtoBean::LiveDtoBean(const QJsonObject& json, QObject* parent) : QObject(parent)
{
    livePassword = json.value(QLatin1String("livePassword")).toString();
    const QJsonArray array = json.value(QLatin1String("audiences")).toArray();
    audiences.reserve(size_t(array.size()));
    // Each element yields a bean, even one that is not an object, since toObject then gives an
    // empty object.
    for (const QJsonValue& element : array)
        audiences.push_back(std::make_unique<AudiencesBean>(element.toObject()));
    liveVideoType = json.value(QLatin1String("liveVideoType")).toString();
}

LiveDtoBean::~LiveDtoBean() = default;

QJsonObject LiveDtoBean::toJson() const
{
    QJsonObject o;
    if (!livePassword.isEmpty())
        o.insert(QStringLiteral("livePassword"), livePassword);
    if (!audiences.empty()) {
        QJsonArray array;
        for (const auto& audience : audiences)
            array.append(audience->toJson());
        o.insert(QStringLiteral("audiences"), array);
    }
    o.insert(QStringLiteral("liveVideoType"), liveVideoType);
    return o;
}

void LiveDtoBean::encryptLivePassword()
{
    // Overwrites the plain text, so call it once and before toJson; a second call would encrypt
    // the already encrypted value.
    livePassword = CryptoRSA::publicEncrypt(livePassword, MeetJson::servicePublicKey());
}

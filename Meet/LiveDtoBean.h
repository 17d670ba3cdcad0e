#pragma once

#include "Meet/AudiencesBean.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

// The live-stream block of a seminar. It owns its audience beans: they go with it.
class LiveDtoBean : public QObject
{
    Q_OBJECT
public:
    explicit LiveDtoBean(QObject* parent = nullptr);
    // "livePassword", "audiences" (one new bean per element, in order), "liveVideoType".
    LiveDtoBean(const QJsonObject& json, QObject* parent = nullptr);
    ~LiveDtoBean() override;

    // "livePassword" only when set, "audiences" only when there are any, "liveVideoType" always.
    QJsonObject toJson() const;
    // Replaces the password by its encryption under the service's public key.
    void encryptLivePassword();

    QString livePassword;
    std::vector<std::unique_ptr<AudiencesBean>> audiences;
    QString liveVideoType; // "SD" or "HD"
    QString liveText1;     // three texts no operation uses
    QString liveText2;
    QString liveText3;
    QString status = QStringLiteral("WAIT");
    QString liveText4;
};

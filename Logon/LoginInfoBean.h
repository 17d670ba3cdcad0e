#pragma once

#include "LoginUserFunction.h"
#include "LoginVersionInfo.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>

// The meeting engine's server addresses of the login record ("sdkMeetingData").
struct LoginSdkMeetingData
{
    QString sdkDomain;
    QString globalGuaranteedIp;
    QString confCtrlAddress;
};

// The plan state of the login record ("iotInfo").
struct LoginIotInfo
{
    QString endTime;
    bool expiringPop = false;
    bool expirePop = false;
};

// The logged-in user's record; DataCenter keeps the current one. Filled from a login answer (fromJson)
// and the permission answer (parseUserFunction); toJson gives the stored form, which fromJson followed by
// parseUserFunction reads back.
class LoginInfoBean : public QObject
{
    Q_OBJECT
    // Read by name by code that only needs these three fields.
    Q_PROPERTY(QString account MEMBER account)
    Q_PROPERTY(QString userId MEMBER userId)
    Q_PROPERTY(QString xlocation MEMBER xlocation)
public:
    explicit LoginInfoBean(QObject* parent = nullptr);
    ~LoginInfoBean() override;

    // Reads the members whose keys are present; a missing key leaves a member as it was.
    void fromJson(const QJsonObject& object);
    // Reads "userFunction" (when it is a non-empty object) and "iotInfo".
    void parseUserFunction(const QJsonObject& object);
    QJsonObject toJsonObject() const;
    // Compact UTF-8 JSON.
    QByteArray toJson() const;
    // Empties the record; the IM application id and signature and the plan state stay.
    void clear();

    QString accessToken;
    QString userId;
    QString username;
    QString userSig;
    QString account;
    QString imAppId;
    QString imUserSig;
    QString imUserId;
    QString xlocation;
    QString email;
    bool changePassword = false; // the service asks for a new password
    QString lockWarn;            // warning of an imminent account lock, shown as the service sent it
    LoginUserFunction userFunction;
    int trialFlag = 0; // 0 enterprise, 1 personal free, 2 province paid, 3 personal paid
    QString nonce;
    quint32 sigExpireTime = 0; // a decimal number held as a JSON string
    QString corpId;
    LoginSdkMeetingData sdkMeetingData;
    LoginIotInfo iotInfo;
    LoginVersionInfo versionInfo; // from an interactive login only; not stored, kept by clear
};

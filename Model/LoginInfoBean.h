#pragma once

#include "Model/LoginIotInfo.h"
#include "Model/LoginSdkMeetingData.h"
#include "Model/LoginUserFunction.h"
#include "Model/LoginVersionInfo.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>

// The logged-in user's record; DataCenter keeps the current one. Filled from a login answer (fromJson)
// and the permission answer (parseUserFunction); toJson gives the stored form, which fromJson followed by
// parseUserFunction reads back (all but lockWarn, meetingRoomId and versionInfo).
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

    // Reads the top-level members whose keys are present; a missing key leaves a member as it was, a
    // value of another JSON type gives empty text, false or 0. "businessTypes" is always replaced.
    void fromJson(const QJsonObject& object);
    // Reads "userFunction" (when it is a non-empty object, every flag, missing ones as false),
    // the top-level "personalMeetingId", "meetingRoomId" and "webPortal", and "iotInfo".
    void parseUserFunction(const QJsonObject& object);
    QJsonObject toJsonObject() const;
    // Indented UTF-8 JSON, members ordered by key.
    QByteArray toJson() const;
    // The web portal's address: the permission block's "webPortal", else the top-level one.
    QString portalAddress() const;
    // Empties the record for a logout; the IM application id, the business types, the meeting room,
    // the offered client version, the plan state and groupId stay. The IM signature is a credential of
    // the signed-out user and goes too.
    void clear();

    QString accessToken;
    QString enterpriseId;
    QString enterpriseName;
    bool changePassword = true; // the service asks for a new password
    QString roleDesc;
    QString userId;
    QString username;
    QString menuPermission;
    QString deviceType;
    bool canAudioTrans = true;
    QString appId;
    QString appUserId;
    QString userSig;
    QString account;
    QString departmentName;
    QString departmentId;
    QString businessType;
    QStringList businessTypes;
    QString imAppId;
    QString imUserSig;
    QString email;
    QString personalMeetingId;
    QString meetingRoomId; // from the permission answer only; not stored
    QString imUserId;
    QString sipNo;
    QString lockWarn; // warning of an imminent account lock, shown as the service sent it; not stored
    QString xlocation;
    bool canLivePermission = false;
    LoginUserFunction userFunction;
    QString selfDomain;
    int trialFlag = 0; // 0 enterprise, 1 personal free, 2 province paid, 3 personal paid
    QString nonce;
    quint32 sigExpireTime = 0; // a decimal number held as a JSON string
    QString corpId;
    QString groupId = QStringLiteral("0"); // sent by the address-book requests; not part of the JSON form
    QString webPortal;
    LoginSdkMeetingData sdkMeetingData;
    LoginVersionInfo versionInfo; // from an interactive login only; not stored, kept by clear
    bool isNewRegisteredUser = false;
    LoginIotInfo iotInfo;
};

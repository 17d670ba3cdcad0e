/*
 * Holds the service's user record, filled from JSON and turned back into JSON for storage.
 * fromJson takes the login fields, while the userFunction and iotInfo parts come only from
 * parseUserFunction, so a full record needs both calls. fromJson leaves a field alone when its key
 * is absent, which lets a partial answer update a record. The key names must match those in
 * toJsonObject, or a written record loses the field when read back.
 */
#include "LoginInfoBean.h"

#include <QJsonDocument>

namespace {
// A missing key leaves the member as it was. A key that is present but holds no string, such as a
// number or null, empties it, because toString converts nothing.
void readText(const QJsonObject& object, const char* key, QString& member)
{
    const QString name = QLatin1String(key);
    if (object.contains(name))
        member = object.value(name).toString();
}
}

LoginInfoBean::LoginInfoBean(QObject* parent) : QObject(parent) {}

LoginInfoBean::~LoginInfoBean() = default;

void LoginInfoBean::fromJson(const QJsonObject& object)
{
    readText(object, "accessToken", accessToken);
    readText(object, "userId", userId);
    readText(object, "username", username);
    readText(object, "userSig", userSig);
    readText(object, "account", account);
    readText(object, "imAppId", imAppId);
    readText(object, "imUserSig", imUserSig);
    readText(object, "imUserId", imUserId);
    readText(object, "xlocation", xlocation);
    readText(object, "email", email);
    if (object.contains(QStringLiteral("changePassword")))
        changePassword = object.value(QStringLiteral("changePassword")).toBool();
    readText(object, "lockWarn", lockWarn);
    if (object.contains(QStringLiteral("trialFlag")))
        trialFlag = object.value(QStringLiteral("trialFlag")).toInt();
    readText(object, "nonce", nonce);
    // Travels as text in both directions: "1800" gives 1800, while a JSON number, or text that is
    // no unsigned number, gives 0.
    if (object.contains(QStringLiteral("sigExpireTime")))
        sigExpireTime = object.value(QStringLiteral("sigExpireTime")).toString().toUInt();
    readText(object, "corpId", corpId);
    const QJsonObject meetingData = object.value(QStringLiteral("sdkMeetingData")).toObject();
    // An absent or empty object keeps the earlier meeting data; a filled one changes just the keys
    // it has.
    if (!meetingData.isEmpty()) {
        readText(meetingData, "sdkDomain", sdkMeetingData.sdkDomain);
        readText(meetingData, "globalGuaranteedIp", sdkMeetingData.globalGuaranteedIp);
        readText(meetingData, "confCtrlAddress", sdkMeetingData.confCtrlAddress);
    }
    // Unlike the meeting data, an object that is present but empty is passed on as well.
    if (object.contains(QStringLiteral("versionInfo")))
        versionInfo.fromJson(object.value(QStringLiteral("versionInfo")).toObject());
}

void LoginInfoBean::parseUserFunction(const QJsonObject& object)
{
    const QJsonObject functions = object.value(QStringLiteral("userFunction")).toObject();
    // A filled object replaces the whole set: a flag it doesn't name becomes false instead of
    // keeping its earlier value. An empty or absent one changes nothing here.
    if (!functions.isEmpty()) {
        userFunction.canCloudRecording = functions.value(QStringLiteral("canCloudRecording")).toBool();
        userFunction.canSubtitleRecord = functions.value(QStringLiteral("cansubtitleRecord")).toBool();
        userFunction.showAiAssistant = functions.value(QStringLiteral("showAiAssistant")).toBool();
        userFunction.gustPwd = functions.value(QStringLiteral("gustPwd")).toString();
        // Going through QVariant accepts both 2 and "2"; toInt on the JSON value itself would turn
        // the text into 0.
        userFunction.callInRestriction = functions.value(QStringLiteral("callInRestriction")).toVariant().toInt();
        userFunction.supportWaitingRoom = functions.value(QStringLiteral("supportWaitingRoom")).toBool();
    }
    // Tested by presence, so an empty iotInfo object does reset the three fields, where an empty
    // userFunction is skipped.
    if (object.contains(QStringLiteral("iotInfo"))) {
        const QJsonObject iot = object.value(QStringLiteral("iotInfo")).toObject();
        iotInfo.endTime = iot.value(QStringLiteral("endTime")).toString();
        iotInfo.expiringPop = iot.value(QStringLiteral("expiringPop")).toBool();
        iotInfo.expirePop = iot.value(QStringLiteral("expirePop")).toBool();
    }
}

QJsonObject LoginInfoBean::toJsonObject() const
{
    // sigExpireTime is written as text because fromJson reads it as text; the nested objects keep
    // the shape their readers expect.
    return {
        {QStringLiteral("accessToken"), accessToken},
        {QStringLiteral("userId"), userId},
        {QStringLiteral("username"), username},
        {QStringLiteral("userSig"), userSig},
        {QStringLiteral("account"), account},
        {QStringLiteral("imAppId"), imAppId},
        {QStringLiteral("imUserSig"), imUserSig},
        {QStringLiteral("imUserId"), imUserId},
        {QStringLiteral("xlocation"), xlocation},
        {QStringLiteral("email"), email},
        {QStringLiteral("changePassword"), changePassword},
        {QStringLiteral("lockWarn"), lockWarn},
        {QStringLiteral("userFunction"),
         QJsonObject{{QStringLiteral("canCloudRecording"), userFunction.canCloudRecording},
                     {QStringLiteral("cansubtitleRecord"), userFunction.canSubtitleRecord},
                     {QStringLiteral("showAiAssistant"), userFunction.showAiAssistant},
                     {QStringLiteral("gustPwd"), userFunction.gustPwd},
                     {QStringLiteral("callInRestriction"), userFunction.callInRestriction},
                     {QStringLiteral("supportWaitingRoom"), userFunction.supportWaitingRoom}}},
        {QStringLiteral("trialFlag"), trialFlag},
        {QStringLiteral("nonce"), nonce},
        {QStringLiteral("sigExpireTime"), QString::number(sigExpireTime)},
        {QStringLiteral("corpId"), corpId},
        {QStringLiteral("sdkMeetingData"),
         QJsonObject{{QStringLiteral("sdkDomain"), sdkMeetingData.sdkDomain},
                     {QStringLiteral("globalGuaranteedIp"), sdkMeetingData.globalGuaranteedIp},
                     {QStringLiteral("confCtrlAddress"), sdkMeetingData.confCtrlAddress}}},
        {QStringLiteral("iotInfo"), QJsonObject{{QStringLiteral("endTime"), iotInfo.endTime},
                                                {QStringLiteral("expiringPop"), iotInfo.expiringPop},
                                                {QStringLiteral("expirePop"), iotInfo.expirePop}}},
    };
}

QByteArray LoginInfoBean::toJson() const
{
    return QJsonDocument(toJsonObject()).toJson(QJsonDocument::Compact);
}

void LoginInfoBean::clear()
{
    accessToken.clear();
    userId.clear();
    username.clear();
    userSig.clear();
    account.clear();
    imUserId.clear();
    xlocation.clear();
    email.clear();
    changePassword = false;
    lockWarn.clear();
    // A fresh value resets the struct as a whole, so a member added to it later needs no line of
    // its own here.
    userFunction = LoginUserFunction();
    trialFlag = 0;
    nonce.clear();
    sigExpireTime = 0;
    corpId.clear();
    sdkMeetingData = LoginSdkMeetingData();
}

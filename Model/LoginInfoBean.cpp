/*
 * Moves the signed-in user's data between JSON and one shared set of members. fromJson and
 * parseUserFunction write separate members, so either may run first, but reading back the stored
 * form needs both on the same object. toJson turns the result of toJsonObject into text, and clear
 * resets most of the record. Missing top-level keys mostly keep old values, so what one user left
 * behind can stay unless clear runs before the next user's answer is read.
 */
#include "Model/LoginInfoBean.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {
// Each reader assigns only when the key is present; a value of another JSON type gives the empty value.
void readText(const QJsonObject& object, const char* key, QString& member)
{
    // contains() is also true for a key whose value is null, so {"email":null} empties the member
    // while {} keeps it.
    const QString name = QLatin1String(key);
    if (object.contains(name))
        member = object.value(name).toString();
}

void readFlag(const QJsonObject& object, const char* key, bool& member)
{
    // toBool() accepts only JSON true and false; the text "true" or the number 1 gives false.
    const QString name = QLatin1String(key);
    if (object.contains(name))
        member = object.value(name).toBool();
}

void readInt(const QJsonObject& object, const char* key, int& member)
{
    // toInt() takes whole JSON numbers only, so the text "2" or the number 2.5 gives 0.
    const QString name = QLatin1String(key);
    if (object.contains(name))
        member = object.value(name).toInt();
}

// Either JSON form of "callInRestriction": a number, or a string holding a decimal number.
int numberOrDigits(const QJsonValue& value)
{
    // The text "2" becomes 2; text that is not a number, or does not fit an int, gives 0.
    if (value.isString())
        return value.toString().toInt(nullptr, 10);
    // A missing key arrives as an undefined value and ends here as 0.
    return value.toInt();
}
}

LoginInfoBean::LoginInfoBean(QObject* parent) : QObject(parent) {}

LoginInfoBean::~LoginInfoBean() = default;

// Merges an answer into the record member by member. The key strings have to match those in
// toJsonObject, or a value is lost when the stored form is read back.
void LoginInfoBean::fromJson(const QJsonObject& object)
{
    readText(object, "accessToken", accessToken);
    readText(object, "enterpriseId", enterpriseId);
    readText(object, "enterpriseName", enterpriseName);
    readFlag(object, "changePassword", changePassword);
    readText(object, "roleDesc", roleDesc);
    readText(object, "userId", userId);
    readText(object, "username", username);
    readText(object, "menuPermission", menuPermission);
    readText(object, "deviceType", deviceType);
    readFlag(object, "canAudioTrans", canAudioTrans);
    readText(object, "appId", appId);
    readText(object, "appUserId", appUserId);
    readText(object, "userSig", userSig);
    readText(object, "account", account);
    readText(object, "departmentName", departmentName);
    readText(object, "departmentId", departmentId);
    readText(object, "businessType", businessType);
    // Cleared before the key is looked up, so an answer without "businessTypes" leaves the list
    // empty, and a second call does not append the same codes twice.
    businessTypes.clear();
    const QJsonValue types = object.value(QStringLiteral("businessTypes"));
    if (types.isArray()) {
        // An element that is not a string is kept as an empty entry, so the list stays as long as
        // the array.
        for (const QJsonValue& type : types.toArray())
            businessTypes.append(type.toString());
    }
    readText(object, "imAppId", imAppId);
    readText(object, "imUserSig", imUserSig);
    readText(object, "email", email);
    readText(object, "imUserId", imUserId);
    readText(object, "sipNo", sipNo);
    readText(object, "lockWarn", lockWarn);
    readText(object, "xlocation", xlocation);
    readFlag(object, "canLivePermission", canLivePermission);
    readText(object, "selfDomain", selfDomain);
    readInt(object, "trialFlag", trialFlag);
    readText(object, "nonce", nonce);
    if (object.contains(QStringLiteral("sigExpireTime"))) {
        bool ok = false;
        // The number is expected as text: "1700000000" gives 1700000000. A JSON number turns into
        // empty text here, fails the conversion and ends as 0, as do negative values and values
        // above 4294967295.
        const quint32 value = object.value(QStringLiteral("sigExpireTime")).toString().toUInt(&ok, 10);
        sigExpireTime = ok ? value : 0;
    }
    readText(object, "corpId", corpId);
    if (object.contains(QStringLiteral("sdkMeetingData"))) {
        const QJsonObject meetingData = object.value(QStringLiteral("sdkMeetingData")).toObject();
        // An empty or non-object value keeps the addresses already held. In a non-empty object
        // each address is again taken only when its key is there, so {"apiDomain":"a"} changes one
        // of the four and leaves three.
        if (!meetingData.isEmpty()) {
            readText(meetingData, "apiDomain", sdkMeetingData.apiDomain);
            readText(meetingData, "sdkDomain", sdkMeetingData.sdkDomain);
            readText(meetingData, "globalGuaranteedIp", sdkMeetingData.globalGuaranteedIp);
            readText(meetingData, "confCtrlAddress", sdkMeetingData.confCtrlAddress);
        }
    }
    if (object.contains(QStringLiteral("versionInfo")))
        versionInfo.fromJson(object.value(QStringLiteral("versionInfo")).toObject());
    readFlag(object, "isNewRegisteredUser", isNewRegisteredUser);
}

// Three policies meet here: a non-empty "userFunction" replaces the whole permission block, the
// three texts change only when their key is present, and "iotInfo" is replaced whenever its key
// exists.
void LoginInfoBean::parseUserFunction(const QJsonObject& object)
{
    const QJsonObject f = object.value(QStringLiteral("userFunction")).toObject();
    // Without this test an answer lacking "userFunction" would switch every permission off; with
    // it, the block from an earlier answer stays.
    if (!f.isEmpty()) {
        // The answer carries the whole set: a missing flag is a permission the account lacks.
        auto flag = [&f](const char* key) { return f.value(QLatin1String(key)).toBool(); };
        LoginUserFunction& u = userFunction;
        u.canCrossPlatform = flag("canCrossPlatform");
        u.canVolteCall = flag("canVolteCall");
        u.canCoHosting = flag("canCoHosting");
        u.canWaitingRoom = flag("canWaitingRoom");
        u.canAudioNoiseReduction = flag("canAudioNoiseReduction");
        u.canEnterpriseContacts = flag("canEnterpriseContacts");
        u.canFrequentContacts = flag("canFrequentContacts");
        u.canGroupContacts = flag("canGroupContacts");
        u.canMeetingToolkit = flag("canMeetingToolkit");
        u.canScreenSharing = flag("canScreenSharing");
        u.canWatermark = flag("canWatermark");
        u.canWebinar = flag("canWebinar");
        u.canLiveBroadcast = flag("canLiveBroadcast");
        u.canMeetingRecords = flag("canMeetingRecords");
        u.canMeetingStats = flag("canMeetingStats");
        u.meetingDuration = f.value(QStringLiteral("meetingDuration")).toInt();
        u.canLocalRecording = flag("canLocalRecording");
        u.canCloudRecording = flag("canCloudRecording");
        u.subtitlePermission = flag("subtitlePermission");
        // The key has a lower-case s, unlike the member. toJsonObject writes the same spelling,
        // and the two have to change together.
        u.canSubtitleRecord = flag("cansubtitleRecord");
        u.showAutoRecording = flag("showAutoRecording");
        u.showAiAssistant = flag("showAiAssistant");
        u.scanTakeAway = flag("scanTakeAway");
        u.gustPwd = f.value(QStringLiteral("gustPwd")).toString();
        // The text "1" is read as 1, stored by toJsonObject as the number 1, and read again
        // through the number branch.
        u.callInRestriction = numberOrDigits(f.value(QStringLiteral("callInRestriction")));
        u.supportWaitingRoom = flag("supportWaitingRoom");
        u.allowGustFirst = flag("allowGustFirst");
        u.webPortal = f.value(QStringLiteral("webPortal")).toString();
    }
    readText(object, "personalMeetingId", personalMeetingId);
    readText(object, "meetingRoomId", meetingRoomId);
    // A different member from userFunction.webPortal above; portalAddress chooses between them.
    readText(object, "webPortal", webPortal);
    if (object.contains(QStringLiteral("iotInfo"))) {
        // Unlike "userFunction", an empty or wrongly typed "iotInfo" is not ignored: it empties
        // the text and sets both flags to false.
        const QJsonObject iot = object.value(QStringLiteral("iotInfo")).toObject();
        iotInfo.endTime = iot.value(QStringLiteral("endTime")).toString();
        iotInfo.expiringPop = iot.value(QStringLiteral("expiringPop")).toBool();
        iotInfo.expirePop = iot.value(QStringLiteral("expirePop")).toBool();
    }
}

// Writes every listed key, also for empty members, so reading the result back overwrites old
// values instead of keeping them. A new member that must survive storage needs an entry here and a
// read in fromJson or parseUserFunction.
QJsonObject LoginInfoBean::toJsonObject() const
{
    const LoginUserFunction& u = userFunction;
    // This object always has entries, so parseUserFunction accepts it even when every flag is
    // false.
    const QJsonObject functions{
        {QStringLiteral("canCrossPlatform"), u.canCrossPlatform},
        {QStringLiteral("canVolteCall"), u.canVolteCall},
        {QStringLiteral("canCoHosting"), u.canCoHosting},
        {QStringLiteral("canWaitingRoom"), u.canWaitingRoom},
        {QStringLiteral("canAudioNoiseReduction"), u.canAudioNoiseReduction},
        {QStringLiteral("canEnterpriseContacts"), u.canEnterpriseContacts},
        {QStringLiteral("canFrequentContacts"), u.canFrequentContacts},
        {QStringLiteral("canGroupContacts"), u.canGroupContacts},
        {QStringLiteral("canMeetingToolkit"), u.canMeetingToolkit},
        {QStringLiteral("canScreenSharing"), u.canScreenSharing},
        {QStringLiteral("canWatermark"), u.canWatermark},
        {QStringLiteral("canWebinar"), u.canWebinar},
        {QStringLiteral("canLiveBroadcast"), u.canLiveBroadcast},
        {QStringLiteral("canMeetingRecords"), u.canMeetingRecords},
        {QStringLiteral("canMeetingStats"), u.canMeetingStats},
        {QStringLiteral("meetingDuration"), u.meetingDuration},
        {QStringLiteral("canLocalRecording"), u.canLocalRecording},
        {QStringLiteral("canCloudRecording"), u.canCloudRecording},
        {QStringLiteral("subtitlePermission"), u.subtitlePermission},
        {QStringLiteral("cansubtitleRecord"), u.canSubtitleRecord},
        {QStringLiteral("showAutoRecording"), u.showAutoRecording},
        {QStringLiteral("showAiAssistant"), u.showAiAssistant},
        {QStringLiteral("scanTakeAway"), u.scanTakeAway},
        {QStringLiteral("gustPwd"), u.gustPwd},
        {QStringLiteral("callInRestriction"), u.callInRestriction},
        {QStringLiteral("supportWaitingRoom"), u.supportWaitingRoom},
        {QStringLiteral("allowGustFirst"), u.allowGustFirst},
        {QStringLiteral("webPortal"), u.webPortal},
    };
    // sigExpireTime goes out as text because fromJson reads only text there. Both "webPortal"
    // values are stored, one here and one in `functions`, so portalAddress gives the same result
    // after reading back.
    return {
        {QStringLiteral("accessToken"), accessToken},
        {QStringLiteral("enterpriseId"), enterpriseId},
        {QStringLiteral("enterpriseName"), enterpriseName},
        {QStringLiteral("changePassword"), changePassword},
        {QStringLiteral("roleDesc"), roleDesc},
        {QStringLiteral("userId"), userId},
        {QStringLiteral("username"), username},
        {QStringLiteral("menuPermission"), menuPermission},
        {QStringLiteral("deviceType"), deviceType},
        {QStringLiteral("canAudioTrans"), canAudioTrans},
        {QStringLiteral("appId"), appId},
        {QStringLiteral("appUserId"), appUserId},
        {QStringLiteral("userSig"), userSig},
        {QStringLiteral("account"), account},
        {QStringLiteral("departmentName"), departmentName},
        {QStringLiteral("departmentId"), departmentId},
        {QStringLiteral("businessType"), businessType},
        {QStringLiteral("businessTypes"), QJsonArray::fromStringList(businessTypes)},
        {QStringLiteral("imAppId"), imAppId},
        {QStringLiteral("imUserSig"), imUserSig},
        {QStringLiteral("email"), email},
        {QStringLiteral("personalMeetingId"), personalMeetingId},
        {QStringLiteral("imUserId"), imUserId},
        {QStringLiteral("sipNo"), sipNo},
        {QStringLiteral("xlocation"), xlocation},
        {QStringLiteral("canLivePermission"), canLivePermission},
        {QStringLiteral("userFunction"), functions},
        {QStringLiteral("selfDomain"), selfDomain},
        {QStringLiteral("trialFlag"), trialFlag},
        {QStringLiteral("nonce"), nonce},
        {QStringLiteral("sigExpireTime"), QString::number(sigExpireTime)},
        {QStringLiteral("corpId"), corpId},
        {QStringLiteral("webPortal"), webPortal},
        {QStringLiteral("sdkMeetingData"),
         QJsonObject{{QStringLiteral("apiDomain"), sdkMeetingData.apiDomain},
                     {QStringLiteral("sdkDomain"), sdkMeetingData.sdkDomain},
                     {QStringLiteral("globalGuaranteedIp"), sdkMeetingData.globalGuaranteedIp},
                     {QStringLiteral("confCtrlAddress"), sdkMeetingData.confCtrlAddress}}},
        {QStringLiteral("isNewRegisteredUser"), isNewRegisteredUser},
        {QStringLiteral("iotInfo"), QJsonObject{{QStringLiteral("endTime"), iotInfo.endTime},
                                                {QStringLiteral("expiringPop"), iotInfo.expiringPop},
                                                {QStringLiteral("expirePop"), iotInfo.expirePop}}},
    };
}

QByteArray LoginInfoBean::toJson() const
{
    return QJsonDocument(toJsonObject()).toJson(QJsonDocument::Indented);
}

QString LoginInfoBean::portalAddress() const
{
    // With "a" in the permission block and "b" at the top level the result is "a"; with the
    // block's text empty it is "b", and with both empty it is empty.
    return userFunction.webPortal.isEmpty() ? webPortal : userFunction.webPortal;
}

// Resets member by member, since a QObject cannot be assigned from a fresh one. A new member
// therefore keeps its value across a logout unless a line is added here.
void LoginInfoBean::clear()
{
    accessToken.clear();
    enterpriseId.clear();
    enterpriseName.clear();
    // Back to the declared initial value, which is true here and for canAudioTrans but false for
    // the other two flags reset directly below.
    changePassword = true;
    roleDesc.clear();
    userId.clear();
    username.clear();
    menuPermission.clear();
    deviceType.clear();
    canAudioTrans = true;
    appId.clear();
    appUserId.clear();
    userSig.clear();
    account.clear();
    departmentName.clear();
    departmentId.clear();
    businessType.clear();
    imUserSig.clear();
    email.clear();
    personalMeetingId.clear();
    imUserId.clear();
    sipNo.clear();
    lockWarn.clear();
    xlocation.clear();
    canLivePermission = false;
    // A default-built block replaces the old one, so fields added to LoginUserFunction later are
    // reset without a change here.
    userFunction = LoginUserFunction();
    selfDomain.clear();
    trialFlag = 0;
    nonce.clear();
    sigExpireTime = 0;
    corpId.clear();
    webPortal.clear();
    sdkMeetingData = LoginSdkMeetingData();
    isNewRegisteredUser = false;
}

/*
 * Carries an immediate meeting from the request to the entry. createMeeting stores the parameters
 * and the callback, blocks further starts and waits for the engine; the pre-check's answer then
 * adjusts the stored parameters and hands them to the engine. The engine's result is parked in
 * members until a short timer passes it to meetingGo. A group start first fetches its members and
 * joins the same path through createMeetingWithMembers. The steps share createParam,
 * createCallback and the creating flag, so one start at a time can use them.
 */
#include "Services/JoinMeetingDlgHandler.h"

#include "Model/BusinessTypes.h"
#include "ConfigFile.h"
#include "DataCenter.h"
#include "DialupProbe/SoftProbeReport.h"
#include "Model/LoginInfoBean.h"
#include "platform/bridge/EngineCreateTrace.h"
#include "platform/bridge/EngineInvoker.h"
#include "QsLog/qvmSDKLog.h"
#include "Services/JoinMeetingSteps.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/RequestOptions.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/net/ServicePaths.h"
#include "Tools/util/Utils.h"

#include <QJsonValue>
#include <QVariant>

#include <utility>

using namespace JoinSteps;

// Creating a meeting at once: the pre-check, the engine's create and the create's answers.

int JoinMeetingDlgHandler::createMeeting(const EngineConfParam& param, std::function<void(int)> callback, bool report)
{
    // A second start is refused with -1, both as return value and to its own callback, before any
    // stored state is touched.
    if (creating) {
        // The create under way keeps its own callback.
        if (callback)
            callback(-1);
        return -1;
    }
    // Everything is stored before the readiness check, because continueCreate receives only a code
    // and has to find the parameters in the members.
    createCallback = std::move(callback);
    createParam = param;
    creating = true;
    createReport = report;
    setEnterMeetingEnabled(false);
    checkSdkState([this](int code) { continueCreate(code); });
    // Zero means the start was accepted, not that a meeting exists; later outcomes go through the
    // callback.
    return 0;
}

void JoinMeetingDlgHandler::createMeetingWithMembers(CreateMeetingParam param)
{
    dropPendingEntryReports();
    EngineConfParam record;
    // An empty subject is replaced by the default one, built with an empty user name when no user
    // is loaded.
    if (param.subject.isEmpty()) {
        const LoginInfoBean* user = DataCenter::instance()->userInfo;
        param.subject = Utils::defaultMeetingSubject(user ? user->username : QString(), false);
    }
    record.subject = param.subject;
    record.cameraOn = settingAsBool(QStringLiteral("Meeting/enterMeet_openCamera"));
    record.microphoneOn = settingAsBool(QStringLiteral("Meeting/enterMeet_stopAudio"));
    record.vmrId = param.vmrID;
    // A start from the contacts is never recorded automatically. Other starts take the local
    // setting for now, and the pre-check's answer may replace it.
    record.autoRecord = param.isFromContacts() ? false : ConfigFile::instance()->boolValue(QStringLiteral("Meeting/smart_record"));
    record.createSource = param.fromContacts;
    record.password = QString();
    record.cloudRecordAllowed = DataCenter::instance()->canCloudRecord();
    record.callInRestriction = 0;
    for (const AttendeeParam& attendee : param.attendees) {
        EngineAttendeeParam entry;
        entry.name = attendee.name;
        entry.accountId = attendee.accountId;
        entry.corpId = attendee.corpId;
        entry.businessType = attendee.type;
        record.attendees.append(entry);
    }
    // The callback does nothing and reporting is off, so a start refused because another is under
    // way ends silently here.
    createMeeting(record, [](int) {}, false);
}

// Only asks for the members. The creating flag is not set yet, so another start can get in before
// the answer arrives, and the group's own start is then refused by createMeeting.
void JoinMeetingDlgHandler::createGroupMeeting(const QString& groupId)
{
    dropPendingEntryReports();
    if (groupId.isEmpty()) {
        HANDLER_LOG(LOG_ERROR, QStringLiteral("createGroupMeeting without a group id"));
        return;
    }
    // The id travels as one path segment whatever it holds.
    const QString url = ServiceAddress::current()
                            .path(ServicePaths::contactGroup)
                            .segment(groupId)
                            .path(QStringLiteral("/invite/user/list"))
                            .toString();
    HANDLER_TIMING(QStringLiteral("use time hw:调用获取群组发会成员=====》开始"));
    // At most 200 members are asked for. The tag leads the answer to onGroupMembersAnswer.
    request->post(url, QJsonObject{{QStringLiteral("limit"), kGroupMemberLimit}}, QStringLiteral("createGroupMeeting"));
}

void JoinMeetingDlgHandler::preCheckCreate()
{
    // Cleared so that the choice of an earlier meeting does not carry over; a successful answer
    // sets it again.
    createShareScreen = false;
    HANDLER_TIMING(QStringLiteral("use time hw:REST创建会议会前检测=====》开始"));
    // This tag's route handles its own failures, so the request is marked to pass them on to its
    // owner.
    QVariantMap* options = RequestOptions().failuresToOwner().release();
    request->post(ServiceAddress::api(ServicePaths::meetingPreCheck),
                  QJsonObject{{QStringLiteral("subject"), createParam.subject}}, QStringLiteral("IMMEDIATE"), false, options);
    qvmSDKLog::write(QStringLiteral("[CREATE_MEETING][JoinMeetingDlgHandler][preCheckCreate]创建会议 %1").arg(createParam.subject));
}

void JoinMeetingDlgHandler::sdkCreateConf()
{
    // The customization is applied before the engine is asked to create.
    applyMeetingCustomization();
    HANDLER_TIMING(QStringLiteral("use time hw:调用vusdk创建会议=====》开始"));
    EngineInvoker::instance()->createConf(createParam, [this](int err, QString confId) { onSdkCreateResult(err, confId); });
}

void JoinMeetingDlgHandler::onSdkCreateResult(int err, const QString& confId)
{
    // Kept in members because the timer's slot takes no arguments. The error reaches meetingGo
    // this way; the callback below is not given it.
    createResult = err;
    createdConfId = confId;
    HANDLER_TIMING(QStringLiteral("use time hw:调用vusdk创建会议(收到最终回调)=====》结束"));
    HANDLER_LOG(LOG_INFO, QStringLiteral("Sdk create end with meeting id %1").arg(confId));
    creating = false;
    // A create's caller hears once: a late answer must not call back a panel that moved on.
    if (auto callback = std::exchange(createCallback, nullptr))
        callback(0);
    dropPendingEntryReports();
    // The entry comes from a timer, not from inside the engine's answer.
    createEntryTimer->start();
}

// Runs for a failed create too: meetingGo receives the error with the id, and false says that the
// entry does not come from a join.
void JoinMeetingDlgHandler::deliverCreateResult()
{
    HANDLER_LOG(LOG_INFO, QStringLiteral("After timer of sdk create confId = %1, err=%2").arg(createdConfId).arg(createResult));
    meetingGo(createResult, createdConfId, false);
}

QString JoinMeetingDlgHandler::createRequestUuid() const { return EngineCreateTrace::id(); }

// The id lives in EngineCreateTrace and not in this object, so the getter returns whatever was set
// there last.
void JoinMeetingDlgHandler::setCreateRequestUuid(const QString& uuid) { EngineCreateTrace::setId(uuid); }


void JoinMeetingDlgHandler::onPreCheckAnswer(int code, const QJsonObject& answer, const QVariantMap& options)
{
    Q_UNUSED(options);
    if (code != 0) {
        // Cleared before the callback runs, so a caller that starts again from inside it is not
        // refused.
        creating = false;
        qvmSDKLog::write(QStringLiteral("[CREATE_MEETING][JoinMeetingDlgHandler]创建会议提前检测=====》失败"));
        if (createReport) {
            // Only a code given as text closes the event; a numeric one reads as empty.
            const QString codeText = answer.value(QStringLiteral("code")).toString();
            if (!codeText.isEmpty()) {
                SoftProbeReport::instance()->addTraceId(createTraceId);
                SoftProbeReport::instance()->endEvent(SoftProbeReport::ProbeStartMeeting, QStringLiteral("2"), codeText,
                                                      answer.value(QStringLiteral("msg")).toString());
            }
        }
        // Drops the start event whether or not it was closed above, so it cannot leak into the
        // next start.
        SoftProbeReport::instance()->removeEvent(SoftProbeReport::ProbeStartMeeting);
        // The member is emptied before the call, so a callback stored by a new start from inside
        // it is not overwritten.
        if (auto callback = std::exchange(createCallback, nullptr))
            callback(code);
        return;
    }
    if (!creating) {
        // The start was ended (a logout, a time-out) while the check was under way.
        HANDLER_LOG(LOG_INFO, QStringLiteral("pre-check answer for an ended create dropped"));
        return;
    }
    qvmSDKLog::write(QStringLiteral("[CREATE_MEETING][JoinMeetingDlgHandler]创建会议请求=====》完成"));
    HANDLER_TIMING(QStringLiteral("use time hw:REST创建会议会前检测=====》结束"));
    // A start from the contacts (source 1) keeps its recording off. For others the answer wins
    // over the local setting: with the setting on and "autoRecord" 0 in the answer, the result is
    // off; without the key the setting decides. The conversion through a variant accepts numbers
    // as well as booleans.
    if (createParam.createSource != 1) {
        createParam.autoRecord = answer.contains(QStringLiteral("autoRecord"))
                                     ? answer.value(QStringLiteral("autoRecord")).toVariant().toBool()
                                     : ConfigFile::instance()->boolValue(QStringLiteral("Meeting/smart_record"));
    }
    // A missing key counts as true, unlike the false set before the request.
    createShareScreen = answer.contains(QStringLiteral("shareScreen"))
                            ? answer.value(QStringLiteral("shareScreen")).toVariant().toBool()
                            : true;
    // The engine gets the subject as the service returned it, not as it was sent.
    createParam.subject = answer.value(QStringLiteral("subject")).toString();
    sdkCreateConf();
    creating = false;
}

void JoinMeetingDlgHandler::onGroupMembersAnswer(const QJsonObject& answer, const QVariantMap& options)
{
    Q_UNUSED(options);
    HANDLER_TIMING(QStringLiteral("use time hw:调用获取群组发会成员=====》结束"));
    CreateMeetingParam param;
    // A missing or non-array "data" reads as an empty list, and the meeting is then started
    // without attendees.
    for (const QJsonValue& value : answer.value(QStringLiteral("data")).toArray()) {
        const QJsonObject member = value.toObject();
        AttendeeParam attendee;
        attendee.name = member.value(QStringLiteral("userName")).toString();
        attendee.accountId = member.value(QStringLiteral("userId")).toString();
        attendee.email = member.value(QStringLiteral("email")).toString();
        attendee.corpId = member.value(QStringLiteral("corpId")).toString();
        QStringList types;
        for (const QJsonValue& type : member.value(QStringLiteral("businessTypes")).toArray())
            types << type.toString();
        // The list of business types is reduced to one name, which becomes the attendee's type in
        // the engine's record.
        attendee.type = BusinessTypes::name(types, false);
        param.attendees.append(attendee);
    }
    // The subject is still empty and the source 0 here, so the meeting gets the default subject
    // and follows the normal recording rules.
    createMeetingWithMembers(param);
}

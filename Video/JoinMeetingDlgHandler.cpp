#include "JoinMeetingDlgHandler.h"

#include "ConfigFile.h"
#include "DataCenter.h"
#include "Book/AddrBookTools.h"
#include "DialupProbe/SoftProbeReport.h"
#include "Logon/LoginInfoBean.h"
#include "Main/MainWindow.h"
#include "Main/Tessaly.h"
#include "QsLog/Logger.h"
#include "QsLog/qvmSDKLog.h"
#include "QsLog/Logger.h"
#include "QsLog/qvmSDKLog.h"
#include "Tools/HttpRequrest.h"
#include "Tools/LogReport.h"
#include "Tools/TipsWidgetSingle.h"
#include "Tools/Utils.h"
#include "platform/bridge/EngineInvoker.h"
#include "platform/bridge/EngineSignals.h"
#include "platform/bridge/StandInCalls.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>
#include <QWidget>

#include <utility>

JoinMeetingDlgHandler* JoinMeetingDlgHandler::instance()
{
    static JoinMeetingDlgHandler* handler = new JoinMeetingDlgHandler;
    return handler;
}

// ---- The controller, its button switch, resets, hooks, readiness, create road and the answer frame ----

// Lines of the controller carry its own source path; timing lines ("use time hw:") add the epoch time.
#define HANDLER_LOG(level, message) appLogWrite((level), "Video/joinmeetingdlghandler.cpp", __LINE__, (message))
#define HANDLER_TIMING(message) appLogWrite(LOG_INFO, "Video/joinmeetingdlghandler.cpp", __LINE__, (message), true)

namespace {

// A setting read as a QVariant holding its text converts: empty, "0" and "false" (any case) are false.
bool settingAsBool(const QString& key) { return QVariant(ConfigFile::instance()->value(key)).toBool(); }

MainWindow* mainWindowOrNull() { return DataCenter::instance()->mainWindow.data(); }

QWidget* createBoxParent()
{
    MainWindow* window = mainWindowOrNull();
    return window ? window->visibleMeetFastOrSelf() : nullptr;
}

QWidget* joinBoxParent()
{
    MainWindow* window = mainWindowOrNull();
    return window ? window->visibleMeetJoinOrSelf() : nullptr;
}

void stopMainLoading()
{
    if (MainWindow* window = mainWindowOrNull())
        window->stopLoading();
}

void setLoadingOverlay(bool visible) { emit DataCenter::instance()->networkLoadingVisiable(QVariant(1), visible); }

void enableJoinPanel()
{
    if (QWidget* panel = DataCenter::instance()->joinPanel.data())
        panel->setEnabled(true);
}

// The join panel deletes itself when closed; the pointer empties then.
void enableAndCloseJoinPanel()
{
    if (QWidget* panel = DataCenter::instance()->joinPanel.data()) {
        panel->setEnabled(true);
        panel->close();
    }
}

// The readiness code a state outside 0..4 is reported with: its own value, except -1, which would read
// as "login in progress".
int unknownStateCode(int state) { return state == -1 ? -2 : state; }

} // namespace

JoinMeetingDlgHandler::JoinMeetingDlgHandler()
{
    request = new HttpRequrest(this);
    connect(request, &HttpRequrest::response, this, &JoinMeetingDlgHandler::handleHttpResponse);
    connect(request, &HttpRequrest::requestFail, this, &JoinMeetingDlgHandler::handleHttpResponse);
    DataCenter* dc = DataCenter::instance();
    connect(dc, &DataCenter::outsideMeetingStart, this, &JoinMeetingDlgHandler::outsideMeetingStartSlot);
    connect(dc, &DataCenter::queryShare, this, [this](const QString& meetingId) { queryShareState(meetingId); });
    HANDLER_LOG(LOG_INFO, QStringLiteral("连接登录状态变化信号。"));
    connect(EngineSignals::instance(), &EngineSignals::sdkLoginEnd, this, &JoinMeetingDlgHandler::onEngineLoggedIn);

    sdkWaitTimer = new QTimer(this);
    sdkWaitTimer->setInterval(kEngineWaitMs);
    connect(sdkWaitTimer, &QTimer::timeout, this, &JoinMeetingDlgHandler::onEngineWaitTimeout);

    userInfoTimer = new QTimer(this);
    userInfoTimer->setInterval(kUserInfoPeriodMs);
    connect(userInfoTimer, &QTimer::timeout, this, &JoinMeetingDlgHandler::onUserInfoTimer);

    createEntryTimer = new QTimer(this);
    createEntryTimer->setSingleShot(true);
    createEntryTimer->setInterval(kCreateEntryDelayMs);
    connect(createEntryTimer, &QTimer::timeout, this, &JoinMeetingDlgHandler::deliverCreateResult);
}

void JoinMeetingDlgHandler::setEnterMeetingEnabled(bool enabled)
{
    emit DataCenter::instance()->enterMeetingBtnEnable(enabled);
    emit setVideoCallBtn(enabled);
}

void JoinMeetingDlgHandler::resetCreateState()
{
    sdkWaitTimer->stop();
    // The create ends here without a result for its caller.
    createCallback = nullptr;
    setEnterMeetingEnabled(true);
    creating = false;
    waitSdkLogin = false;
    enableJoinPanel();
    setLoadingOverlay(false);
}

void JoinMeetingDlgHandler::resetJoinState()
{
    setEnterMeetingEnabled(true);
    callUpBusy = false;
    enableJoinPanel();
    setLoadingOverlay(false);
}

void JoinMeetingDlgHandler::setUserInfoTimerActive(bool active)
{
    if (active)
        userInfoTimer->start();
    else
        userInfoTimer->stop();
}

// The session's own engine login ends with nothing of a start or join waiting on it.
void JoinMeetingDlgHandler::onSdkLoginResult(int code) { Q_UNUSED(code); }

void JoinMeetingDlgHandler::setJoinMediaChoice(bool microphoneOn, bool cameraOn)
{
    joinMicOn = microphoneOn;
    joinCameraOn = cameraOn;
    joinMediaGiven = true;
}

void JoinMeetingDlgHandler::dropPendingEntryReports()
{
    LogReport::instance()->clearMeetingEntryEvents(LogReport::EventJoinMeeting);
    SoftProbeReport::instance()->removeEvent(SoftProbeReport::ProbeJoinMeeting);
    SoftProbeReport::instance()->removeEvent(SoftProbeReport::ProbeStartMeeting);
}

void JoinMeetingDlgHandler::onUserInfoTimer()
{
    const int state = EngineInvoker::instance()->getLoginState();
    HANDLER_LOG(LOG_INFO, QStringLiteral("更新用户信息开始 st = %1").arg(state));
}

void JoinMeetingDlgHandler::showFailureBox(const QString& title, QWidget* parent)
{
    TipsWidgetSingle::instance()->showTips(QString(), title, tr("确认"), parent, QString(), true, false);
}

// ---- engine readiness ----

void JoinMeetingDlgHandler::checkSdkState(std::function<void(int)> next)
{
    const int state = EngineInvoker::instance()->getLoginState();
    HANDLER_LOG(LOG_INFO, QStringLiteral("checkSdkState st = %1").arg(state));
    switch (state) {
    case 2:
        next(0);
        return;
    case 0:
    case 3:
    case 4: {
        HANDLER_LOG(LOG_INFO, QStringLiteral("检测到未登录，显示loading..."));
        DataCenter* dc = DataCenter::instance();
        if (!dc->hasUserRecord()) {
            HANDLER_LOG(LOG_INFO, QStringLiteral("m_loginParam 为空."));
            next(1);
            return;
        }
        setLoadingOverlay(true);
        const LoginInfoBean* user = dc->userInfo;
        SdkLoginParam param;
        param.userSig = user->userSig;
        param.userId = user->userId;
        param.sigExpireTime = int(user->sigExpireTime);
        param.nonce = user->nonce;
        param.username = user->username;
        param.account = user->account;
        param.corpId = user->corpId;
        HANDLER_LOG(LOG_INFO, QStringLiteral("准备进行登录"));
        EngineInvoker::instance()->login(param, [next](int code) {
            HANDLER_LOG(LOG_INFO, QStringLiteral("登录完成, 隐藏loading(err=%1)...").arg(code));
            stopMainLoading();
            // The login waited in a nested loop: a logout may have come meanwhile, and then there is
            // nobody to start or join for.
            if (code == 0 && !DataCenter::instance()->hasUserRecord())
                code = 1;
            next(code);
        }, kEngineLoginLimitMs);
        return;
    }
    case 1:
        HANDLER_LOG(LOG_INFO, QStringLiteral("检测到登陆中，等待登录完成，显示loading..."));
        setLoadingOverlay(true);
        next(-1);
        return;
    default:
        // The engine answered a state it never should: the start or join ends as a failed login.
        HANDLER_LOG(LOG_ERROR, QStringLiteral("checkSdkState unknown state %1").arg(state));
        next(unknownStateCode(state));
        return;
    }
}

void JoinMeetingDlgHandler::beginCreateEvents()
{
    SoftProbeReport::instance()->beginEvent(SoftProbeReport::ProbeStartMeeting);
    LogReport::instance()->startEvent(LogReport::EventQuickMeeting, QDateTime::currentDateTime());
}

void JoinMeetingDlgHandler::beginJoinEvents()
{
    SoftProbeReport::instance()->beginEvent(SoftProbeReport::ProbeJoinMeeting);
    LogReport::instance()->startEvent(LogReport::EventJoinMeeting, QDateTime::currentDateTime());
}

void JoinMeetingDlgHandler::continueCreate(int code)
{
    if (code == 0) {
        if (createReport)
            beginCreateEvents();
        preCheckCreate();
        return;
    }
    if (code == -1) {
        HANDLER_LOG(LOG_INFO, QStringLiteral("返回登陆中，启动超时timer, 设置等待状态"));
        waitSdkLogin = true;
        sdkWaitTimer->start();
        wantCreate = true;
        return;
    }
    resetCreateState();
    HANDLER_LOG(LOG_ERROR, QStringLiteral("meeting sdk login faield. code=%1").arg(code));
    if (EngineInvoker::isSilentResult(code))
        return;
    if (code == 10011) {
        DataCenter::instance()->logoutWithReason(QStringLiteral("登录vusdk产生10011"));
        return;
    }
    showFailureBox(EngineInvoker::instance()->errorMessage(code), createBoxParent());
}

void JoinMeetingDlgHandler::continueJoin(int code)
{
    if (code == 0) {
        HANDLER_LOG(LOG_INFO, QStringLiteral("加入会议之前检查到当前处于登录状"));
        if (joinReport)
            beginJoinEvents();
        sdkJoinConf();
        return;
    }
    if (code == -1) {
        enableAndCloseJoinPanel();
        HANDLER_LOG(LOG_INFO, QStringLiteral("加入会议返回登陆中，启动超时timer, 设置等待状态"));
        waitSdkLogin = true;
        sdkWaitTimer->start();
        wantCreate = false;
        return;
    }
    resetJoinState();
    enableAndCloseJoinPanel();
    HANDLER_LOG(LOG_ERROR, QStringLiteral("meeting sdk login faield. code=%1").arg(code));
    if (EngineInvoker::isSilentResult(code))
        return;
    showFailureBox(EngineInvoker::instance()->errorMessage(code), joinBoxParent());
}

void JoinMeetingDlgHandler::onEngineLoggedIn(int state)
{
    HANDLER_LOG(LOG_INFO, QStringLiteral("登录状态变化: st=%1, waitSdk=%2, wantCreate=%3, waitSdkLogin=%4")
                              .arg(state)
                              .arg(wantCreate ? 1 : 0)
                              .arg(wantCreate ? 1 : 0)
                              .arg(waitSdkLogin ? 1 : 0));
    sdkWaitTimer->stop();
    if (waitSdkLogin)
        setLoadingOverlay(false);
    const bool resume = state == 2 && waitSdkLogin;
    // Cleared before the action resumes: the resumed create or join may wait again in its engine call.
    waitSdkLogin = false;
    if (!resume)
        return;
    if (wantCreate) {
        HANDLER_LOG(LOG_INFO, QStringLiteral("等待登录成功,再次创建开始"));
        if (createReport)
            beginCreateEvents();
        preCheckCreate();
    } else {
        HANDLER_LOG(LOG_INFO, QStringLiteral("等待登录成功,再次加入开始"));
        if (joinReport)
            beginJoinEvents();
        sdkJoinConf();
    }
}

void JoinMeetingDlgHandler::onEngineWaitTimeout()
{
    HANDLER_LOG(LOG_INFO, QStringLiteral("等待sdk登录超时触发！！！隐藏loading"));
    resetCreateState();
    stopMainLoading();
    showFailureBox(tr("网络有点不稳定，暂时没能进入会议，请稍后再试"), wantCreate ? createBoxParent() : joinBoxParent());
}

// ---- creating a meeting ----

int JoinMeetingDlgHandler::createMeeting(const EngineConfParam& param, std::function<void(int)> callback, bool report)
{
    if (creating) {
        // The create under way keeps its own callback.
        if (callback)
            callback(-1);
        return -1;
    }
    createCallback = std::move(callback);
    createParam = param;
    creating = true;
    createReport = report;
    setEnterMeetingEnabled(false);
    checkSdkState([this](int code) { continueCreate(code); });
    return 0;
}

void JoinMeetingDlgHandler::createMeetingWithMembers(CreateMeetingParam param)
{
    dropPendingEntryReports();
    EngineConfParam record;
    if (param.subject.isEmpty()) {
        const LoginInfoBean* user = DataCenter::instance()->userInfo;
        param.subject = Utils::defaultMeetingSubject(user ? user->username : QString(), false);
    }
    record.subject = param.subject;
    record.cameraOn = settingAsBool(QStringLiteral("Meeting/enterMeet_openCamera"));
    record.microphoneOn = settingAsBool(QStringLiteral("Meeting/enterMeet_stopAudio"));
    record.vmrId = param.vmrID;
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
    createMeeting(record, [](int) {}, false);
}

void JoinMeetingDlgHandler::createGroupMeeting(const QString& groupId)
{
    dropPendingEntryReports();
    if (groupId.isEmpty()) {
        HANDLER_LOG(LOG_ERROR, QStringLiteral("createGroupMeeting without a group id"));
        return;
    }
    // The id travels as one path segment whatever it holds: "/", "?", "#" and dots are encoded.
    const QString segment = QString::fromLatin1(QUrl::toPercentEncoding(groupId, QByteArray(), QByteArray(".")));
    const QString url = QStringLiteral("%1/middle/contact/group/%2/invite/user/list")
                            .arg(DataCenter::instance()->serverInfo.serverBaseUrl, segment);
    HANDLER_TIMING(QStringLiteral("use time hw:调用获取群组发会成员=====》开始"));
    request->post(url, QJsonObject{{QStringLiteral("limit"), kGroupMemberLimit}}, QStringLiteral("createGroupMeeting"));
}

void JoinMeetingDlgHandler::preCheckCreate()
{
    createShareScreen = false;
    HANDLER_TIMING(QStringLiteral("use time hw:REST创建会议会前检测=====》开始"));
    auto* options = new QVariantMap{{QStringLiteral("_HTTP_NET_EXCEPTION_CALLBACK_"), true},
                                    {QStringLiteral("_NET_403_404_CALLBACK_"), true}};
    request->post(QStringLiteral("%1/middle/meeting/preCheck").arg(DataCenter::instance()->serverInfo.serverBaseUrl),
                  QJsonObject{{QStringLiteral("subject"), createParam.subject}}, QStringLiteral("IMMEDIATE"), false, options);
    qvmSDKLog::write(QStringLiteral("[CREATE_MEETING][JoinMeetingDlgHandler][preCheckCreate]创建会议 %1").arg(createParam.subject));
}

void JoinMeetingDlgHandler::sdkCreateConf()
{
    applyMeetingCustomization();
    HANDLER_TIMING(QStringLiteral("use time hw:调用vusdk创建会议=====》开始"));
    EngineInvoker::instance()->createConf(createParam, [this](int err, QString confId) { onSdkCreateResult(err, confId); });
}

void JoinMeetingDlgHandler::onSdkCreateResult(int err, const QString& confId)
{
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

void JoinMeetingDlgHandler::deliverCreateResult()
{
    HANDLER_LOG(LOG_INFO, QStringLiteral("After timer of sdk create confId = %1, err=%2").arg(createdConfId).arg(createResult));
    meetingGo(createResult, createdConfId, false);
}

QString JoinMeetingDlgHandler::createRequestUuid() const
{
    QMutexLocker locker(&m_mutex);
    return m_createRequestUuid;
}

void JoinMeetingDlgHandler::setCreateRequestUuid(const QString& uuid)
{
    QMutexLocker locker(&m_mutex);
    m_createRequestUuid = uuid;
}

// ---- the service's answers ----

void JoinMeetingDlgHandler::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    QJsonObject answer = document.object();
    // A list answer (the group members) comes as a bare array; its branch reads it under "data".
    if (document.isArray())
        answer.insert(QStringLiteral("data"), document.array());

    const QString uuid = options.value(QStringLiteral("_uuid_")).toString();
    if (tag == QLatin1String("IMMEDIATE")) {
        createTraceId = uuid;
        setCreateRequestUuid(uuid);
    } else if (tag == QLatin1String("JOINCHECK")) {
        joinTraceId = uuid;
    }

    if (code == 0) {
        if (tag == QLatin1String("IMMEDIATE"))
            onPreCheckAnswer(code, answer, options);
        else if (tag == QLatin1String("createGroupMeeting"))
            onGroupMembersAnswer(answer, options);
        else if (tag == QLatin1String("JOINCHECK"))
            onJoinCheckAnswer(code, answer, options);
        else if (tag == QLatin1String("queryShareState"))
            onShareStateAnswer(answer, options);
        else if (tag == QLatin1String("SUCC"))
            onCreateReportAnswer(answer, options);
        return;
    }

    callUpBusy = false;
    const QString msg = answer.value(QStringLiteral("msg")).toString();
    HANDLER_LOG(LOG_ERROR, msg);
    QWidget* parent = nullptr;
    if (tag == QLatin1String("IMMEDIATE")) {
        onPreCheckAnswer(code, answer, options);
        parent = createBoxParent();
    } else if (tag == QLatin1String("JOINCHECK")) {
        onJoinCheckAnswer(code, answer, options);
        parent = joinBoxParent();
    } else if (tag == QLatin1String("SUCC") || tag == QLatin1String("queryShareState")) {
        return;
    } else {
        parent = joinBoxParent();
    }
    // The request layer has its own notices for these.
    const bool ownNotice = code == -1 || (code >= 401 && code <= 404);
    if (!ownNotice)
        showFailureBox(msg, parent);
    enableJoinPanel();
    setEnterMeetingEnabled(true);
}

void JoinMeetingDlgHandler::onPreCheckAnswer(int code, const QJsonObject& answer, const QVariantMap& options)
{
    Q_UNUSED(options);
    if (code != 0) {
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
        SoftProbeReport::instance()->removeEvent(SoftProbeReport::ProbeStartMeeting);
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
    if (createParam.createSource != 1) {
        createParam.autoRecord = answer.contains(QStringLiteral("autoRecord"))
                                     ? answer.value(QStringLiteral("autoRecord")).toVariant().toBool()
                                     : ConfigFile::instance()->boolValue(QStringLiteral("Meeting/smart_record"));
    }
    createShareScreen = answer.contains(QStringLiteral("shareScreen"))
                            ? answer.value(QStringLiteral("shareScreen")).toVariant().toBool()
                            : true;
    createParam.subject = answer.value(QStringLiteral("subject")).toString();
    sdkCreateConf();
    creating = false;
}

void JoinMeetingDlgHandler::onGroupMembersAnswer(const QJsonObject& answer, const QVariantMap& options)
{
    Q_UNUSED(options);
    HANDLER_TIMING(QStringLiteral("use time hw:调用获取群组发会成员=====》结束"));
    CreateMeetingParam param;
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
        attendee.type = AddrBookTools::businessTypeName(types, false);
        param.attendees.append(attendee);
    }
    createMeetingWithMembers(param);
}

// ---- Joining by number, entering the meeting, the password prompt ----

void JoinMeetingDlgHandler::joinMeetingByID(QString, QString, QWidget*, bool) {}

void JoinMeetingDlgHandler::joinCheck(JoinMeetingInfo) {}

void JoinMeetingDlgHandler::sdkJoinConf() {}

void JoinMeetingDlgHandler::queryShareState(const QString&) {}

void JoinMeetingDlgHandler::onJoinCheckAnswer(int, const QJsonObject&, const QVariantMap&) {}

void JoinMeetingDlgHandler::onShareStateAnswer(const QJsonObject&, const QVariantMap&) {}

void JoinMeetingDlgHandler::onCreateReportAnswer(const QJsonObject&, const QVariantMap&) {}

ButtonInput* JoinMeetingDlgHandler::passwordPrompt() const
{
    return nullptr;
}

void JoinMeetingDlgHandler::meetingGo(int err, const QString& confId, bool fromJoin)
{
    StandInCalls::record(QStringLiteral("JoinMeetingDlgHandler::meetingGo(%1,%2,%3)").arg(err).arg(confId).arg(fromJoin ? 1 : 0));
}

void JoinMeetingDlgHandler::captureMeetingCustomization()
{
    DataCenter* dc = DataCenter::instance();
    const QString userId = dc->userInfo ? dc->userInfo->userId : QString();
    const bool subtitle = dc->canSubtitleRecord();
    QMutexLocker locker(&m_mutex);
    m_customUserId = userId;
    m_customSubtitle = subtitle;
}

void JoinMeetingDlgHandler::applyMeetingCustomization()
{
    QString userId;
    bool subtitle = true;
    {
        QMutexLocker locker(&m_mutex);
        userId = m_customUserId;
        subtitle = m_customSubtitle;
    }
    EngineInvoker* invoker = EngineInvoker::instance();
    invoker->config(subtitle);
    invoker->setMeetMemberHeaderIcon();
    invoker->setWaterMark(userId);
}

// ---- Call-up starts ----

void JoinMeetingDlgHandler::outsideMeetingStartSlot(bool isCreator)
{
    DataCenter* dc = DataCenter::instance();
    if (dc->forcedUpdate) {
        // The call-up is dropped, not kept for after the update.
        dc->outsideMeetingId.clear();
        dc->outsideMeetingRandom.clear();
        dc->outsideMeetingPassword.clear();
        APP_LOG(LOG_INFO, QStringLiteral("outsideMeetingStartSlot 强制更新中，直接返回"));
        return;
    }
    if (callUpBusy) {
        // The pending call-up stays for the next emission.
        APP_LOG(LOG_INFO, QStringLiteral("outsideMeetingStartSlot 正在执行"));
        return;
    }
    // The number is not a secret; the password and random code never reach the log.
    APP_LOG(LOG_INFO, QStringLiteral("outsideMeetingStartSlot outsideMeetingId:%1").arg(dc->outsideMeetingId));
    if (dc->outsideMeetingId.isEmpty()) {
        APP_LOG(LOG_INFO, QStringLiteral("outsideMeetingStartSlot do nothing"));
        return;
    }

    dropPendingEntryReports();
    if (MainWindow* window = dc->mainWindow)
        window->startLoadingTimer(800);
    joinReport = false;
    callUpBusy = true;
    QTimer::singleShot(kCallUpGuardMs, this, [this] { callUpBusy = false; });

    JoinMeetingInfo info;
    info.conferenceId = dc->outsideMeetingId;
    info.password = dc->outsideMeetingPassword;
    info.random = dc->outsideMeetingRandom;
    info.isCreator = isCreator;
    info.joinMeetingByID = false;
    dc->outsideMeetingId.clear();
    dc->outsideMeetingPassword.clear();
    dc->outsideMeetingRandom.clear();

    if (MainWindow* window = dc->mainWindow) {
        if (Tessaly* home = window->homePage())
            home->refreshHome();
    }
    qvmSDKLog::write(QStringLiteral("[JOIN_MEETING][JoinMeetingDlgHandler]外部入会，包含链接入会"));
    dc->joinPanel = nullptr;
    joinCheck(info);
}

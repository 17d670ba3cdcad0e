/*
 * Takes the user's wish to start or join a meeting through a check at the service and the engine's
 * login and call, up to the entry or a failure message. A create first waits for the engine, then
 * asks the service, then calls the engine; a join asks the service first. Service answers return
 * through one slot that sorts them by tag, and both paths end in meetingGo. Because the steps are
 * asynchronous, the attempt lives in members (createParam, joinInfo, the creating, waitSdkLogin
 * and wantCreate flags), which have to be set before the next step is called.
 */
#include "JoinMeetingDlgHandler.h"

#include "Book/AddrBookTools.h"
#include "ButtonInput.h"
#include "ConfigFile.h"
#include "DataCenter.h"
#include "DialupProbe/SoftProbeReport.h"
#include "IM/ImSDK.h"
#include "Logon/LoginInfoBean.h"
#include "Main/MainWindow.h"
#include "Main/Tessaly.h"
#include "QsLog/Logger.h"
#include "QsLog/qvmSDKLog.h"
#include "Tools/HttpRequrest.h"
#include "Tools/LogReport.h"
#include "Tools/TipsWidgetSingle.h"
#include "Tools/Utils.h"
#include "platform/bridge/EngineInvoker.h"
#include "platform/bridge/EngineSignals.h"
#include "translation/translateText.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QUrl>
#include <QVariant>
#include <QWidget>

#include <utility>

JoinMeetingDlgHandler* JoinMeetingDlgHandler::instance()
{
    // Made on first use and never deleted, so its slots and timers stay valid targets for signals
    // until the process ends.
    static JoinMeetingDlgHandler* handler = new JoinMeetingDlgHandler;
    return handler;
}

// ---- button switch, resets and the session hooks ----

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
    // Success and failure arrive in the same slot, which tells them apart by the code argument. A
    // new request therefore needs a tag and a branch in handleHttpResponse, not another
    // connection.
    connect(request, &HttpRequrest::response, this, &JoinMeetingDlgHandler::handleHttpResponse);
    connect(request, &HttpRequrest::requestFail, this, &JoinMeetingDlgHandler::handleHttpResponse);
    DataCenter* dc = DataCenter::instance();
    connect(dc, &DataCenter::outsideMeetingStart, this, &JoinMeetingDlgHandler::outsideMeetingStartSlot);
    connect(dc, &DataCenter::queryShare, this, [this](const QString& meetingId) { queryShareState(meetingId); });
    HANDLER_LOG(LOG_INFO, QStringLiteral("连接登录状态变化信号。"));
    // This signal wakes a create or join that was parked because another engine login was under
    // way.
    connect(EngineSignals::instance(), &EngineSignals::sdkLoginEnd, this, &JoinMeetingDlgHandler::onEngineLoggedIn);

    // Not single-shot: left alone it would fire again after each interval. Both ends of a wait
    // have to stop it, onEngineLoggedIn directly and the time-out through resetCreateState.
    sdkWaitTimer = new QTimer(this);
    sdkWaitTimer->setInterval(kEngineWaitMs);
    connect(sdkWaitTimer, &QTimer::timeout, this, &JoinMeetingDlgHandler::onEngineWaitTimeout);

    userInfoTimer = new QTimer(this);
    userInfoTimer->setInterval(kUserInfoPeriodMs);
    connect(userInfoTimer, &QTimer::timeout, this, &JoinMeetingDlgHandler::onUserInfoTimer);

    // Single-shot, because one engine answer must lead to one entry. Starting it again while it
    // runs only restarts the delay.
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

// Clearing the flags also cuts off what is still under way: with creating false, onPreCheckAnswer
// drops a late check answer, and with waitSdkLogin false, a later engine login resumes nothing.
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

// Leaves sdkWaitTimer and waitSdkLogin alone, unlike resetCreateState. It suits a join whose
// engine login has given its final answer; a parked join is ended by onEngineWaitTimeout through
// the other reset.
void JoinMeetingDlgHandler::resetJoinState()
{
    setEnterMeetingEnabled(true);
    callUpBusy = false;
    enableJoinPanel();
    setLoadingOverlay(false);
}

void JoinMeetingDlgHandler::setUserInfoTimerActive(bool active)
{
    // Starting a running QTimer restarts its period, so repeated calls with true put off the next
    // tick and never add a second one.
    if (active)
        userInfoTimer->start();
    else
        userInfoTimer->stop();
}

// The session's own engine login ends with nothing of a start or join waiting on it.
void JoinMeetingDlgHandler::onSdkLoginResult(int code) { Q_UNUSED(code); }

// Has to be called before the join it is meant for. While joinMediaGiven is set, sdkJoinConf takes
// these two values in place of the stored settings; meetingGo clears the flag again unless it is
// about to ask for a password.
void JoinMeetingDlgHandler::setJoinMediaChoice(bool microphoneOn, bool cameraOn)
{
    joinMicOn = microphoneOn;
    joinCameraOn = cameraOn;
    joinMediaGiven = true;
}

// Belongs before the events of a new attempt are opened. Called after beginJoinEvents or
// beginCreateEvents, it would throw away what they have just begun.
void JoinMeetingDlgHandler::dropPendingEntryReports()
{
    LogReport::instance()->clearMeetingEntryEvents(LogReport::EventJoinMeeting);
    SoftProbeReport::instance()->removeEvent(SoftProbeReport::ProbeJoinMeeting);
    SoftProbeReport::instance()->removeEvent(SoftProbeReport::ProbeStartMeeting);
}

void JoinMeetingDlgHandler::onUserInfoTimer()
{
    // The tick reads and logs the engine's state and does nothing else; it neither starts a login
    // nor resumes a parked action.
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
    // Reduces the engine's state to one code for next: 0 is ready, -1 means a login is under way
    // and the caller should park, and anything else is a failure. State 2 gives 0, state 1 gives
    // -1, state 7 gives 7, and a state of -1 gives -2 so that it doesn't park. For several states
    // next runs before this method returns, so callers must have stored their parameters and flags
    // beforehand.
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
        // Comes before userInfo is dereferenced for the login parameters below. Without a record
        // no engine login is tried and the action ends with code 1.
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
        // The callback holds its own copy of next, so the continuation still exists if the answer
        // arrives after this method has returned.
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
    // No second login is started on top of the running one. The -1 makes continueCreate or
    // continueJoin set waitSdkLogin and start sdkWaitTimer; then either onEngineLoggedIn or the
    // time-out ends the wait.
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

// Called once the engine is ready, from continueCreate or from onEngineLoggedIn, so the time spent
// waiting for a login stays outside the event.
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
        // Parks the create. The creating flag stays set, so createMeeting refuses another one
        // meanwhile, and createParam and createCallback stay in their members for the resume. The
        // wantCreate flag tells onEngineLoggedIn and the time-out which kind of action was
        // waiting.
        waitSdkLogin = true;
        sdkWaitTimer->start();
        wantCreate = true;
        return;
    }
    // Done ahead of the exits below, so the buttons, the panel and the overlay are restored even
    // when the result is silent or leads to a logout and no box is shown.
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
        // The panel is not needed for the resume: onJoinCheckAnswer has already put the number,
        // password and random value into joinInfo, which sdkJoinConf reads. It is enabled before
        // it closes, in case it is only hidden and shown again.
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

// Runs at each end of an engine login, including those nothing waits for. With state 2,
// waitSdkLogin true and wantCreate false, for example, it goes on to sdkJoinConf; with
// waitSdkLogin false it returns without starting anything.
void JoinMeetingDlgHandler::onEngineLoggedIn(int state)
{
    HANDLER_LOG(LOG_INFO, QStringLiteral("登录状态变化: st=%1, waitSdk=%2, wantCreate=%3, waitSdkLogin=%4")
                              .arg(state)
                              .arg(wantCreate ? 1 : 0)
                              .arg(wantCreate ? 1 : 0)
                              .arg(waitSdkLogin ? 1 : 0));
    // Stopped before anything resumes. A timer still running would fire during the resumed action,
    // reset its state and report a time-out.
    sdkWaitTimer->stop();
    // A login that nothing was parked on leaves the overlay as it is, since whoever showed it may
    // still need it.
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
        // A create resumes at its service check, which has not run yet. A join has passed its
        // check before it was parked, so the branch below goes straight to the engine.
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
    // Serves a parked join as well, since this is the reset that stops the repeating timer and
    // clears waitSdkLogin. It leaves wantCreate untouched, which is still needed below to choose
    // the parent of the box.
    resetCreateState();
    stopMainLoading();
    showFailureBox(tr("网络有点不稳定，暂时没能进入会议，请稍后再试"), wantCreate ? createBoxParent() : joinBoxParent());
}

// ---- creating a meeting ----

int JoinMeetingDlgHandler::createMeeting(const EngineConfParam& param, std::function<void(int)> callback, bool report)
{
    // One create at a time. A second request hears -1 both through its callback and as the return
    // value, and leaves createParam, createReport and the first caller's callback as they were.
    if (creating) {
        // The create under way keeps its own callback.
        if (callback)
            callback(-1);
        return -1;
    }
    // The members are filled before checkSdkState, because with the engine ready it calls
    // continueCreate at once, and that reads createReport and createParam.
    createCallback = std::move(callback);
    createParam = param;
    creating = true;
    createReport = report;
    setEnterMeetingEnabled(false);
    checkSdkState([this](int code) { continueCreate(code); });
    // Says only that the create was accepted. A refusal by the service or the engine's answer
    // reaches the caller through the callback, and a reset on the way drops the callback uncalled.
    return 0;
}

void JoinMeetingDlgHandler::createMeetingWithMembers(CreateMeetingParam param)
{
    dropPendingEntryReports();
    EngineConfParam record;
    // An empty subject is replaced before the record is built. Group meetings depend on this, as
    // onGroupMembersAnswer sets none. Without a logged-in user the default is built from an empty
    // name.
    if (param.subject.isEmpty()) {
        const LoginInfoBean* user = DataCenter::instance()->userInfo;
        param.subject = Utils::defaultMeetingSubject(user ? user->username : QString(), false);
    }
    record.subject = param.subject;
    record.cameraOn = settingAsBool(QStringLiteral("Meeting/enterMeet_openCamera"));
    record.microphoneOn = settingAsBool(QStringLiteral("Meeting/enterMeet_stopAudio"));
    record.vmrId = param.vmrID;
    // Provisional unless createSource is 1: for other sources onPreCheckAnswer overwrites it with
    // the service's value or, when the answer has none, with the stored setting.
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
    // Nobody waits for this outcome, hence the empty callback; the user learns it from meetingGo
    // or a failure box. Passing false keeps the start events from being opened.
    createMeeting(record, [](int) {}, false);
}

void JoinMeetingDlgHandler::createGroupMeeting(const QString& groupId)
{
    dropPendingEntryReports();
    // An empty id would leave an empty path segment ("group//invite"), so no request is sent for
    // it.
    if (groupId.isEmpty()) {
        HANDLER_LOG(LOG_ERROR, QStringLiteral("createGroupMeeting without a group id"));
        return;
    }
    // The id travels as one path segment whatever it holds: "/", "?", "#" and dots are encoded.
    const QString segment = QString::fromLatin1(QUrl::toPercentEncoding(groupId, QByteArray(), QByteArray(".")));
    // Both texts go in with a single arg() call, so a percent sequence inside one of them is never
    // taken for a place marker. The id "a/b.c" becomes "a%2Fb%2Ec" and stays one segment.
    const QString url = QStringLiteral("%1/middle/contact/group/%2/invite/user/list")
                            .arg(DataCenter::instance()->serverInfo.serverBaseUrl, segment);
    HANDLER_TIMING(QStringLiteral("use time hw:调用获取群组发会成员=====》开始"));
    // The tag leads the answer to onGroupMembersAnswer, which turns the members into attendees and
    // only then starts the create.
    request->post(url, QJsonObject{{QStringLiteral("limit"), kGroupMemberLimit}}, QStringLiteral("createGroupMeeting"));
}

void JoinMeetingDlgHandler::preCheckCreate()
{
    // Forgets the permission of the previous create. The new one comes with the check's answer and
    // is read much later, when meetingGo stores it under the new meeting's number.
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
    // Runs while creating is still set, which makes it overwrite the meeting number remembered
    // from an earlier join.
    applyMeetingCustomization();
    HANDLER_TIMING(QStringLiteral("use time hw:调用vusdk创建会议=====》开始"));
    EngineInvoker::instance()->createConf(createParam, [this](int err, QString confId) { onSdkCreateResult(err, confId); });
}

void JoinMeetingDlgHandler::onSdkCreateResult(int err, const QString& confId)
{
    // Kept in members because the timer's slot takes no arguments. Should a second answer come
    // within the delay, it overwrites both values and restarts the timer, and one entry follows
    // with the latest result.
    createResult = err;
    createdConfId = confId;
    HANDLER_TIMING(QStringLiteral("use time hw:调用vusdk创建会议(收到最终回调)=====》结束"));
    HANDLER_LOG(LOG_INFO, QStringLiteral("Sdk create end with meeting id %1").arg(confId));
    // Cleared before the callback runs, so a caller that starts another create from inside it is
    // not turned away with -1.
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
    // Reader and writer take the same mutex, and the value is copied out while it is held, so a
    // caller on another thread never sees a half-written string.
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
    // A body that is not JSON gives a null document and with it an empty object. The reads below
    // then yield empty texts instead of failing.
    const QJsonDocument document = QJsonDocument::fromJson(body);
    QJsonObject answer = document.object();
    // A list answer (the group members) comes as a bare array; its branch reads it under "data".
    if (document.isArray())
        answer.insert(QStringLiteral("data"), document.array());

    // The trace id is stored before the dispatch and for failed answers too, because the branches
    // below attach it to the event they close.
    const QString uuid = options.value(QStringLiteral("_uuid_")).toString();
    if (tag == QLatin1String("IMMEDIATE")) {
        createTraceId = uuid;
        setCreateRequestUuid(uuid);
    } else if (tag == QLatin1String("JOINCHECK")) {
        joinTraceId = uuid;
    }

    // Codes other than 0 go through the common failure end further down. A successful answer with
    // an unknown tag is ignored.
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
        // The check's own handler goes first and closes its events; the message and the release of
        // the buttons are left to the common end below, so the handler must not do them as well.
        onPreCheckAnswer(code, answer, options);
        parent = createBoxParent();
    } else if (tag == QLatin1String("JOINCHECK")) {
        onJoinCheckAnswer(code, answer, options);
        parent = joinBoxParent();
    } else if (tag == QLatin1String("SUCC") || tag == QLatin1String("queryShareState")) {
        // These two requests run in the background of a meeting, so their failure shows no box and
        // leaves the panel and the buttons as they are.
        return;
    } else {
        parent = joinBoxParent();
    }
    // The request layer has its own notices for these.
    const bool ownNotice = code == -1 || (code >= 401 && code <= 404);
    if (!ownNotice)
        showFailureBox(msg, parent);
    // Reached with or without a box: a 403 shows nothing here and a 500 shows the service's msg,
    // but both give the panel and the buttons back.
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
        // Takes away an event the branch above left open, for instance when the answer carried the
        // code as the number 500, which toString() reads as empty.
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
    // With source 1 the value set by the caller stands. Otherwise the service decides, and the
    // stored setting fills in when the answer is silent. Going through QVariant accepts several
    // spellings: true and the number 1 switch it on, while 0 and the text "false" switch it off.
    if (createParam.createSource != 1) {
        createParam.autoRecord = answer.contains(QStringLiteral("autoRecord"))
                                     ? answer.value(QStringLiteral("autoRecord")).toVariant().toBool()
                                     : ConfigFile::instance()->boolValue(QStringLiteral("Meeting/smart_record"));
    }
    // Sharing is allowed when the answer doesn't mention it. This reading is wider than
    // shareAllowed(), which serves the joins: here the number 1 or the text "true" also allows.
    createShareScreen = answer.contains(QStringLiteral("shareScreen"))
                            ? answer.value(QStringLiteral("shareScreen")).toVariant().toBool()
                            : true;
    createParam.subject = answer.value(QStringLiteral("subject")).toString();
    sdkCreateConf();
    // Comes after sdkCreateConf on purpose: applyMeetingCustomization, called in there, looks at
    // this flag to decide whether to replace the remembered meeting number.
    creating = false;
}

void JoinMeetingDlgHandler::onGroupMembersAnswer(const QJsonObject& answer, const QVariantMap& options)
{
    Q_UNUSED(options);
    HANDLER_TIMING(QStringLiteral("use time hw:调用获取群组发会成员=====》结束"));
    CreateMeetingParam param;
    // A missing or non-array "data" gives no rounds, and the meeting then starts without
    // attendees.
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

// ---- joining by number, entering the meeting, the password prompt ----

namespace {

// joinCheck puts its values into the request's options under these keys, and onJoinCheckAnswer
// reads them back. This one is also a field name in the bodies sent by queryShareState and
// meetingGo, so changing its text changes what the service receives.
const QString kOptConferenceId = QStringLiteral("conferenceId");
const QString kOptPassword = QStringLiteral("password");
const QString kOptRandom = QStringLiteral("random");
const QString kOptIsCreator = QStringLiteral("isCreator");

// A text value of the answer; a missing or non-text value reads as empty.
QString answerText(const QJsonObject& answer, const QString& key)
{
    const QJsonValue value = answer.value(key);
    return value.isString() ? value.toString() : QString();
}

// Allowed unless the answer says otherwise: a missing "shareScreen" allows, anything but JSON true refuses.
bool shareAllowed(const QJsonObject& answer)
{
    // toBool() on a JSON value converts nothing. An answer without the key gives true and a JSON
    // true gives true, while the number 1, the text "true" and null give false.
    const QString key = QStringLiteral("shareScreen");
    return !answer.contains(key) || answer.value(key).toBool(false);
}

// How a QVariant reads a stored flag: missing, empty, "0" and "false" in any case are false.
bool settingFlag(const QString& key) { return QVariant(ConfigFile::instance()->value(key)).toBool(); }

// The number ends up as a path segment of the check: ASCII digits only, at least one.
bool isMeetingNumber(const QString& number)
{
    // Stricter than isAsciiDigits in InvitationFields.cpp, which lets an empty number pass. A text
    // field that is present but empty is therefore stopped here, before it becomes an empty path
    // segment.
    if (number.isEmpty())
        return false;
    // Compared with '0' to '9' rather than through QChar::isDigit, which would accept digits of
    // other scripts. "12345678" passes; "1234 5678" fails at the blank.
    for (const QChar c : number) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// Builds a new map for each request, since the callers add entries of their own to it.
QVariantMap* callbackOptions()
{
    return new QVariantMap{{QStringLiteral("_HTTP_NET_EXCEPTION_CALLBACK_"), true},
                           {QStringLiteral("_NET_403_404_CALLBACK_"), true}};
}

} // namespace

void JoinMeetingDlgHandler::joinMeetingByID(QString conferenceId, QString password, QWidget* panel, bool report)
{
    // Clears the leftovers of an earlier attempt first, then opens the events of this one.
    dropPendingEntryReports();
    if (report) {
        LogReport::instance()->startEvent(5, QDateTime::currentDateTime());
        SoftProbeReport::instance()->beginEvent(2);
    }
    DataCenter* dc = DataCenter::instance();
    // Remembered for the whole attempt, so that the steps that end it can enable or close the
    // panel and place their messages over it. It may be null; they test for that.
    dc->joinPanel = panel;
    JoinMeetingInfo info;
    info.conferenceId = conferenceId;
    info.password = password;
    info.joinMeetingByID = report;
    // Outlives this call: the check's answer, continueJoin and a password retry all read it to
    // decide whether events are reported.
    joinReport = report;
    if (dc->mainWindow)
        dc->mainWindow->startLoadingTimer(800);
    joinCheck(info);
}

void JoinMeetingDlgHandler::joinCheck(JoinMeetingInfo info)
{
    APP_LOG(LOG_INFO, QStringLiteral("use time hw:joinCheck REST加入会议之前安全检测=====》开始"), true);
    // The group id of the last meeting must not survive into this join, where meetingGo would join
    // that group; the check's answer brings the new one.
    imGroupId.clear();
    // Only the length is handed on, so the refused text itself doesn't reach the log.
    if (!isMeetingNumber(info.conferenceId)) {
        refuseJoinNumber(info.conferenceId.size());
        return;
    }
    // The options return with the answer, so each answer brings the number and secrets of its own
    // request. joinInfo stays untouched until a check has succeeded. The password and random value
    // go in here and not into the url or the body.
    auto* options = callbackOptions();
    options->insert(kOptConferenceId, info.conferenceId);
    options->insert(kOptPassword, info.password);
    options->insert(kOptRandom, info.random);
    options->insert(kOptIsCreator, info.isCreator);
    const QString url = QStringLiteral("%1/middle/meeting/check/%2")
                            .arg(DataCenter::instance()->serverInfo.serverBaseUrl,
                                 QString::fromLatin1(QUrl::toPercentEncoding(info.conferenceId)));
    const QJsonObject body{{QStringLiteral("joinMeetingByID"), info.joinMeetingByID}};
    request->post(url, body, QStringLiteral("JOINCHECK"), true, options);
}

// A number that is not one never reaches the service; the join ends as a failed check would.
void JoinMeetingDlgHandler::refuseJoinNumber(int length)
{
    APP_LOG(LOG_ERROR, QStringLiteral("joinCheck refused: the meeting number (%1 characters) is not all digits").arg(length));
    // From here on, undoes what joinMeetingByID or outsideMeetingStartSlot have set up: the busy
    // flag, the opened events, the loading display, and the panel and buttons. Since no request
    // was sent, no answer will do it later.
    callUpBusy = false;
    dropPendingEntryReports();
    DataCenter* dc = DataCenter::instance();
    if (dc->mainWindow)
        dc->mainWindow->stopLoading();
    // The toast sits over the panel when the join came from one, else over the main window. A
    // call-up has no panel and takes the second way.
    QWidget* over = dc->joinPanel ? dc->joinPanel.data() : static_cast<QWidget*>(dc->mainWindow.data());
    Utils::showToast(translateText(QStringLiteral("会议不存在或无效的会议号")), over);
    if (dc->joinPanel)
        dc->joinPanel->setEnabled(true);
    setEnterMeetingEnabled(true);
}

void JoinMeetingDlgHandler::sdkJoinConf()
{
    // Goes before the engine call because it copies the number from joinInfo to
    // joinedConferenceId. A password retry depends on that copy, as meetingGo empties joinInfo.
    applyMeetingCustomization();
    DataCenter* dc = DataCenter::instance();
    EngineConfParam param;
    param.conferenceId = joinInfo.conferenceId;
    // A creator's call-up enters their own meeting: neither password nor random code.
    if (!joinInfo.isCreator) {
        param.password = joinInfo.password;
        param.random = joinInfo.random;
    }
    if (dc->userInfo)
        param.displayName = dc->userInfo->username;
    // A choice made in the join panel beats the stored settings, also when the choice was "off";
    // that is why a separate flag tells whether one was given.
    param.cameraOn = joinMediaGiven ? joinCameraOn : settingFlag(QStringLiteral("Meeting/enterMeet_openCamera"));
    param.microphoneOn = joinMediaGiven ? joinMicOn : settingFlag(QStringLiteral("Meeting/enterMeet_stopAudio"));
    APP_LOG(LOG_INFO, QStringLiteral("sdk joinConf called"));
    APP_LOG(LOG_INFO, QStringLiteral("use time hw:JoinConfById 调用sdk加入会议接口=====》开始"), true);
    // The callback needs a copy of its own: param ends with this method, and joinInfo may hold
    // something else by the time the engine answers.
    const QString confId = param.conferenceId;
    EngineInvoker::instance()->joinConf(param, [this, confId](int result) {
        APP_LOG(LOG_INFO, QStringLiteral("use time hw:JoinConfById 调用sdk加入会议接口=====》结束"), true);
        meetingGo(result, confId, true);
        SoftProbeReport* probe = SoftProbeReport::instance();
        if (result == 0) {
            LogReport::instance()->addCollectTraceId(joinTraceId);
            probe->addTraceId(joinTraceId);
            LogReport::instance()->reportMeetingEntry();
            probe->endEvent(2, QStringLiteral("1"), QString(), QString());
        } else {
            probe->addTraceId(joinTraceId);
            probe->endEvent(2, QStringLiteral("2"), QString::number(result), EngineInvoker::instance()->errorMessage(result));
        }
    });
}

void JoinMeetingDlgHandler::queryShareState(const QString& meetingId)
{
    auto* options = callbackOptions();
    options->insert(QStringLiteral("_HTTP_401_NOPOP_"), true);
    // The id is sent twice for different readers: the body tells the service, and the options tell
    // onShareStateAnswer which meeting the answer belongs to.
    options->insert(kOptConferenceId, meetingId);
    APP_LOG(LOG_INFO, QStringLiteral("use time hw:REST获取共享状态=====》开始"), true);
    request->post(DataCenter::instance()->serverInfo.serverBaseUrl + QStringLiteral("/middle/meeting/share/screen"),
                  QJsonObject{{kOptConferenceId, meetingId}}, QStringLiteral("queryShareState"), false, options);
}

void JoinMeetingDlgHandler::onJoinCheckAnswer(int code, const QJsonObject& answer, const QVariantMap& options)
{
    if (code != 0) {
        if (joinReport) {
            // Only a text code closes the latency event.
            const QString failure = answerText(answer, QStringLiteral("code"));
            if (!failure.isEmpty()) {
                SoftProbeReport::instance()->addTraceId(joinTraceId);
                SoftProbeReport::instance()->endEvent(2, QStringLiteral("2"), failure, answerText(answer, QStringLiteral("msg")));
            }
        }
        dropPendingEntryReports();
        if (MainWindow* window = DataCenter::instance()->mainWindow)
            window->stopLoading();
        // The message box and the release of the panel and buttons follow in handleHttpResponse
        // once this returns.
        return;
    }
    APP_LOG(LOG_INFO, QStringLiteral("use time hw:joinCheck REST加入会议之前安全检测=====》结束"), true);
    // Joins two sources: what the user asked for comes back in the options, and what the service
    // says about it comes from the answer.
    JoinMeetingInfo info;
    info.conferenceId = options.value(kOptConferenceId).toString();
    info.password = options.value(kOptPassword).toString();
    info.random = options.value(kOptRandom).toString();
    info.isCreator = options.value(kOptIsCreator).toBool();
    // A successful check may still carry an errCode. It doesn't stop the join; for "M0111"
    // meetingGo shows the errMsg once the meeting has been entered.
    info.errCode = answerText(answer, QStringLiteral("errCode"));
    info.errMsg = answerText(answer, QStringLiteral("errMsg"));
    imGroupId = answerText(answer, QStringLiteral("imGroupId"));
    // Must be stored before checkSdkState below: with the engine ready, that call runs straight
    // through to sdkJoinConf, which takes the number from here.
    joinInfo = info;
    DataCenter::instance()->setSharePermission(info.conferenceId, DataCenter::sharePermissionOf(shareAllowed(answer)));
    checkSdkState([this](int c) { continueJoin(c); });
}

void JoinMeetingDlgHandler::onShareStateAnswer(const QJsonObject& answer, const QVariantMap& options)
{
    APP_LOG(LOG_INFO, QStringLiteral("use time hw:REST获取共享状态=====》结束"), true);
    DataCenter::instance()->setSharePermission(options.value(kOptConferenceId).toString(),
                                               DataCenter::sharePermissionOf(shareAllowed(answer)));
}

void JoinMeetingDlgHandler::onCreateReportAnswer(const QJsonObject& answer, const QVariantMap&)
{
    APP_LOG(LOG_INFO, QStringLiteral("use time hw:REST快速发会评估会议SUCC=====》结束"), true);
    // A created meeting learns its group only from this answer, so it joins the group here. A
    // joined meeting has the id from its check and joins the group in meetingGo.
    imGroupId = answerText(answer, QStringLiteral("imGroupId"));
    APP_LOG(LOG_INFO, QStringLiteral("succ enter meeting im group id is ") + imGroupId);
    ImSDK::instance()->joinGroup(imGroupId);
    const QString errCode = answerText(answer, QStringLiteral("errCode"));
    APP_LOG(LOG_INFO, QStringLiteral("succ enter meeting errCode is ") + errCode);
    if (errCode == QLatin1String("M0111")) {
        const QString errMsg = answerText(answer, QStringLiteral("errMsg"));
        APP_LOG(LOG_INFO, QStringLiteral("succ enter meeting errMsg is ") + errMsg);
        EngineInvoker::instance()->showToast(errMsg, 3);
    }
}

ButtonInput* JoinMeetingDlgHandler::passwordPrompt() const
{
    return m_passwordPrompt.data();
}

void JoinMeetingDlgHandler::meetingGo(int err, const QString& confId, bool fromJoin)
{
    DataCenter* dc = DataCenter::instance();
    if (dc->mainWindow)
        dc->mainWindow->stopLoading();
    APP_LOG(LOG_INFO, QStringLiteral("use time hw:meetingGo=====》开始,err=%1, confId=%2 fromJoin=%3")
                          .arg(err).arg(confId).arg(fromJoin ? 1 : 0), true);
    callUpBusy = false;
    // Copied and then cleared at once, so the attempt counts as closed: an
    // applyMeetingCustomization that runs later finds no number and leaves the remembered one
    // alone. The rest of this method works on the copy.
    const JoinMeetingInfo info = joinInfo;
    joinInfo.clear();
    if (dc->joinPanel)
        dc->joinPanel->setEnabled(true);
    // The panel's media choice lives on only into the password retry; every other end forgets it.
    const bool askPassword = err == 20001 && fromJoin && confId.size() >= 8 && info.password.isEmpty();
    if (!askPassword)
        joinMediaGiven = false;

    EngineInvoker* engine = EngineInvoker::instance();
    if (err == 0) {
        if (fromJoin) {
            APP_LOG(LOG_INFO, QStringLiteral("enter meeting im group id is ") + imGroupId);
            ImSDK::instance()->joinGroup(imGroupId);
            if (dc->joinPanel) {
                APP_LOG(LOG_INFO, QStringLiteral("join meeting ok and close join dialog"));
                dc->joinPanel->close();
            }
        } else if (!confId.isEmpty()) {
            // A joined meeting got its permission with the check's answer. For a created one the
            // number is known only now, so the value kept from the pre-check is stored here.
            dc->setSharePermission(confId, DataCenter::sharePermissionOf(createShareScreen));
        }
        if (dc->isInMeeting())
            emit dc->enterMeetingBtnEnable(false);
        if (info.errCode.compare(QLatin1String("M0111"), Qt::CaseInsensitive) == 0)
            engine->showToast(info.errMsg, 3);
        // Reports the new meeting to the service. The answer, tagged "SUCC", brings the chat
        // group's id to onCreateReportAnswer.
        if (!fromJoin && !confId.isEmpty()) {
            APP_LOG(LOG_INFO, QStringLiteral("use time hw:REST快速发会评估会议SUCC=====》开始"), true);
            request->post(dc->serverInfo.serverBaseUrl + QStringLiteral("/middle/meeting/createSucc"),
                          QJsonObject{{kOptConferenceId, confId}}, QStringLiteral("SUCC"), true, nullptr);
        }
    } else if (askPassword) {
        // A join of "12345678" refused with 20001 and without a password comes here. The prompt
        // runs its own event loop, so the retry may have started before this call returns; attempt
        // state must not be changed after it.
        askForPassword();
    } else if (err == 20001 && fromJoin && confId.size() >= 8) {
        // The same refusal with a password already given: the engine's message is shown and no new
        // prompt opens, so a wrong password doesn't lead to an endless round of prompts.
        Utils::showToast(engine->errorMessage(20001), dc->joinPanel);
    } else if (err == 206010057) {
        APP_LOG(LOG_INFO, QStringLiteral("meetingGo relogin err=%1, confId=%2, bFromJoin=%3").arg(err).arg(confId).arg(fromJoin ? 1 : 0));
        dc->logoutWithReason(QStringLiteral("入会重复登录"));
    } else {
        // Every other failure gives the buttons back; a create refused with 20001 included, which would
        // otherwise leave them off until the next logout.
        setEnterMeetingEnabled(true);
        QString text;
        // Puts the error number behind the translated text: 20016 ends as the text followed by
        // "(HY20016)", with the brackets translated too. The err is captured, so each use carries
        // the current result.
        auto framed = [err](const QString& what) {
            return QStringLiteral("%1%2HY%3%4")
                .arg(translateText(what), translateText(QStringLiteral("(")))
                .arg(err)
                .arg(translateText(QStringLiteral(")")));
        };
        // The length decides how 20001 reads. With "1234567", seven characters, it is reported as
        // an invalid number, not as a password question; a create refused without a meeting id has
        // length 0 and gets the same text.
        if (err == 20016 || err == 111100012 || err == 111071153)
            text = framed(QStringLiteral("会议不存在或者无权限访问"));
        else if (err == 20001 && confId.size() < 8)
            text = framed(QStringLiteral("会议不存在或无效的会议号"));
        else
            text = engine->errorMessage(err);
        // A silent result only loses its toast; the buttons have already been given back above.
        if (!EngineInvoker::isSilentResult(err))
            Utils::showToast(text, dc->joinPanel);
    }
    APP_LOG(LOG_INFO, QStringLiteral("use time hw:meetingGo=====结束"), true);
}

void JoinMeetingDlgHandler::askForPassword()
{
    DataCenter* dc = DataCenter::instance();
    // One prompt at a time: a second refusal replaces the first.
    if (m_passwordPrompt)
        m_passwordPrompt->close();
    // Held in a local guard besides the member. While exec() runs, another refusal may put its own
    // prompt into m_passwordPrompt, and the deleteLater() at the end must still hit this one. The
    // guard also turns null if the panel takes the prompt along.
    QPointer<ButtonInput> prompt = new ButtonInput(dc->joinPanel);
    m_passwordPrompt = prompt;
    prompt->setTexts(tr("会议密码"), QString(), QString(), QString(), QString(), QString(), false);
    prompt->setDigitsOnly(true);
    connect(prompt, &ButtonInput::rightBtnSignal, this, &JoinMeetingDlgHandler::onPasswordGiven);
    // A logout ends the prompt like every other pop-up: nobody would be there to join.
    connect(dc, &DataCenter::logoutClosePopWindow, prompt, &QWidget::close);
    // Blocks in a nested event loop. onPasswordGiven, a logout or a second refusal can run inside
    // it and close the prompt, which ends the loop.
    prompt->exec();
    // The prompt may be gone now (closed, or taken along by the join panel it sits on); if it is only
    // hidden it still goes.
    if (prompt)
        prompt->deleteLater();
}

void JoinMeetingDlgHandler::onPasswordGiven(const QString& password)
{
    if (m_passwordPrompt)
        m_passwordPrompt->close();
    DataCenter* dc = DataCenter::instance();
    // Keeps the user from starting another join while the retry runs; the end of the attempt, good
    // or bad, enables the panel again.
    if (dc->joinPanel)
        dc->joinPanel->setEnabled(false);
    // Starts the join afresh, service check included. The number comes from joinedConferenceId
    // because meetingGo has emptied joinInfo. No random value goes along, so the typed password is
    // what the engine gets, and the earlier media choice still applies.
    joinMeetingByID(dc->currentMeeting.joinedConferenceId, password, dc->joinPanel, joinReport);
}

// Prepares the engine and the main window before an entry and records the number. A join of
// "12345678" writes that number. A call after the join has closed finds joinInfo empty and
// creating false and keeps it. A create normally finds joinInfo empty but creating true, so the
// number of the previous join is cleared.
void JoinMeetingDlgHandler::applyMeetingCustomization()
{
    DataCenter* dc = DataCenter::instance();
    EngineInvoker* invoker = EngineInvoker::instance();
    invoker->config();
    invoker->setMeetMemberHeaderIcon();
    if (MainWindow* window = dc->mainWindow) {
        // raise() alone doesn't bring back a minimised or hidden window, so such a window is shown
        // first.
        if (window->isMinimized() || !window->isVisible()) {
            window->showNormal();
            window->activateWindow();
        }
        window->raise();
    }
    APP_LOG(LOG_INFO, QStringLiteral("use time hw: SDK设定水印=====》开始"), true);
    invoker->setWaterMark(dc->userInfo ? dc->userInfo->userId : QString());
    APP_LOG(LOG_INFO, QStringLiteral("use time hw: SDK设定水印=====》结束"), true);
    // The entry's own call comes posted from the engine and may run after meetingGo has closed the join;
    // the number written when the engine was asked then stays.
    if (creating || !joinInfo.conferenceId.isEmpty())
        dc->currentMeeting.joinedConferenceId = joinInfo.conferenceId;
}

// ---- call-up starts ----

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
    // Call-ups report no entry events. The flag is reset here because a former join through the
    // panel may have left it true, and the later steps read it.
    joinReport = false;
    callUpBusy = true;
    // Frees the flag even if no answer ever comes, so later call-ups aren't blocked for good.
    // Usually a refused number, a failed request or meetingGo clears it sooner.
    QTimer::singleShot(kCallUpGuardMs, this, [this] { callUpBusy = false; });

    JoinMeetingInfo info;
    info.conferenceId = dc->outsideMeetingId;
    info.password = dc->outsideMeetingPassword;
    info.random = dc->outsideMeetingRandom;
    info.isCreator = isCreator;
    info.joinMeetingByID = false;
    // Emptied once copied, so one call-up leads to one join: a further emission finds no id and
    // does nothing.
    dc->outsideMeetingId.clear();
    dc->outsideMeetingPassword.clear();
    dc->outsideMeetingRandom.clear();

    if (MainWindow* window = dc->mainWindow) {
        if (Tessaly* home = window->homePage())
            home->refreshHome();
    }
    qvmSDKLog::write(QStringLiteral("[JOIN_MEETING][JoinMeetingDlgHandler]外部入会，包含链接入会"));
    // Has to precede joinCheck, which may refuse the number at once and looks at the panel. A
    // panel left from an earlier join would otherwise be enabled, closed or used as a parent for
    // this one.
    dc->joinPanel = nullptr;
    joinCheck(info);
}

#include "DataCenter.h"

#include "ConfigFile.h"
#include "IM/ImSDK.h"
#include "LogoutDepth.h"
#include "Model/LoginInfoBean.h"
#include "platform/bridge/callbackProc.h"
#include "platform/bridge/EngineInvoker.h"
#include "platform/bridge/EngineSignals.h"
#include "platform/bridge/notifyProc.h"
#include "platform/bridge/SdkLoginParam.h"
#include "QsLog/Logger.h"
#include "QsLog/qvmSDKLog.h"
#include "Services/CrashFile.h"
#include "Services/JoinMeetingDlgHandler.h"
#include "Services/SessionHooks.h"
#include "Services/SessionSteps.h"
#include "Services/ShellServices.h"
#include "Tools/crypto/AesHelper.h"
#include "Tools/net/CurlShare.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/RequestOptions.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/net/ServicePaths.h"
#include "Tools/util/LocalRecordScan.h"
#include "Tools/util/StepQueue.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/TipsWidget.h"
#include "Tools/widgets/TipsWidgetSingle.h"
#include "translation/translateText.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>
#include <QTimerEvent>

namespace {
// Boxes of the session open over the shell's window, or on their own while there is none.
QWidget* shellWindow()
{
    ShellServices* shell = ShellServices::current();
    return shell ? shell->shellWindow() : nullptr;
}
} // namespace

namespace {
// The restart question of the last DPI change, while it is open.
QPointer<TipsWidget> g_restartPrompt;

const QString kLoginInfoKey = QStringLiteral("General/login_info");
const QString kNetCheckId = QStringLiteral("_net_check_id_");
const QString kNonceId = QStringLiteral("_nonce_request_id_");
const QString kDataCenterExpireKey = QStringLiteral("expire");

// The shared code's session is this one, made on first use like the center itself.
SessionContext* dataCenterSession() { return DataCenter::instance(); }
const bool g_sessionProvided = (SessionContext::setProvider(&dataCenterSession), true);
}

DataCenter* DataCenter::instance()
{
    // Created once on first use (thread-safe static initialisation) and kept until the process ends.
    static DataCenter* center = new DataCenter;
    return center;
}

DataCenter::DataCenter()
{
    // The center lives until the process ends, and the origin is read afresh for every address.
    ServiceAddress::setBaseSource([this] { return serverInfo.serverBaseUrl; });
    requester = new HttpRequrest(this);
    connect(requester, &HttpRequrest::response, this, &DataCenter::handleHttpResponse);
    connect(requester, &HttpRequrest::requestFail, this, &DataCenter::handleHttpResponse);
    routeAnswers();
    connect(EngineSignals::instance(), &EngineSignals::leaveMeeting, this, [this](int) {
        if (updateCheckDeferred) {
            updateCheckDeferred = false;
            requestUpdateCheck();
        }
    });
}

DataCenter::~DataCenter() = default;

void DataCenter::init()
{
    initialized = true;
    // The engine's meeting information is the current meeting's while the program has its main window.
    sdkNotify = std::make_unique<notifyProc>([this](const MeetingInviteInfo& info) {
        if (mainWindow.isNull())
            return false;
        currentMeeting.inviteInfo = info;
        currentConfId = info.conferenceId;
        currentConfAltId = info.confAltId;
        return true;
    });
    sdkCallback = std::make_unique<callbackProc>();
    setLoginStatus(0);
    // The create/join controller must exist, with its connections, before anything is emitted.
    JoinMeetingDlgHandler::instance();
}

SessionUser DataCenter::sessionUser() const
{
    SessionUser user;
    if (!userInfo)
        return user;
    user.exists = true;
    user.account = userInfo->property("account").toString();
    user.userId = userInfo->property("userId").toString();
    user.username = userInfo->username;
    user.accessToken = userInfo->accessToken;
    user.locationTag = userInfo->property("xlocation").toString();
    user.roomGuestPassword = userInfo->userFunction.gustPwd;
    user.roomCallInRestriction = userInfo->userFunction.callInRestriction;
    user.roomWaitingRoom = userInfo->userFunction.supportWaitingRoom;
    return user;
}

bool DataCenter::isEnterpriseAccount() const { return userInfo && userInfo->trialFlag == 0; }

bool DataCenter::isPersonalFreeAccount() const { return !userInfo || userInfo->trialFlag == 1; }

bool DataCenter::isProvincePaidAccount() const { return userInfo && userInfo->trialFlag == 2; }

bool DataCenter::isPersonalPaidAccount() const { return userInfo && userInfo->trialFlag == 3; }

bool DataCenter::canShowAiAssistant() const { return userInfo && userInfo->userFunction.showAiAssistant; }

bool DataCenter::canCloudRecord() const { return userInfo && userInfo->userFunction.canCloudRecording; }

bool DataCenter::canSubtitleRecord() const { return !userInfo || userInfo->userFunction.canSubtitleRecord; }

QString DataCenter::accessToken() const { return userInfo ? userInfo->accessToken : QString(); }

bool DataCenter::hasUserRecord() const { return userInfo && !userInfo->accessToken.isEmpty(); }

bool DataCenter::isInMeeting() const { return EngineInvoker::instance()->getUserState() == 1; }

void DataCenter::showLoginWindow()
{
    if (ShellServices* shell = ShellServices::current())
        shell->switchToLogin(false);
}

void DataCenter::setSharePermission(const QString& meetingId, int value) { sharePermissions[meetingId] = value; }

int DataCenter::sharePermission(const QString& meetingId) const { return sharePermissions.value(meetingId, 0); }

bool DataCenter::confirmShareAllowed()
{
    const QString meetingId = currentMeeting.inviteInfo.conferenceId;
    const int permission = sharePermission(meetingId);
    const bool allowed = permission == 0 || permission == 1;
    if (!meetingId.isEmpty()) {
        if (permission == 0)
            emit queryShare(meetingId);
        else if (permission == 2)
            EngineInvoker::instance()->showToast(
                tr("该会议无法发起共享，建议发起人升级为企业版即可解锁功能，让协作更高效"), 5);
    }
    return allowed;
}

bool DataCenter::startProgramAgain() const
{
    const QStringList arguments{QStringLiteral("--restarted=") + QString::number(QCoreApplication::applicationPid())};
    return !programFile.isEmpty() && QProcess::startDetached(programFile, arguments);
}

void DataCenter::logicalDotsPerInchChanged(double dpi)
{
    Q_UNUSED(dpi);
    qvmSDKLog::write(QStringLiteral("[APP][DataCenter][logicalDotsPerInchChanged][DPI变化]"));
    if (g_restartPrompt)
        g_restartPrompt->reject();

    auto* prompt = new TipsWidget(shellWindow(), false); // deletes itself when it closes
    g_restartPrompt = prompt;
    prompt->setMinimumWidth(400);
    prompt->setBlocking(true);
    const int result = prompt->setContent(QString(), translateText(QStringLiteral("检测到你的屏幕发生变化，请重启应用")),
                                          translateText(QStringLiteral("取消")), translateText(QStringLiteral("确定")),
                                          false, false);
    if (result == 1) {
        qvmSDKLog::write(QStringLiteral("[APP][DataCenter][logicalDotsPerInchChanged][DPI变化并确定重启]"));
        // The new process waits for this one to end instead of handing over to it as a second instance.
        // It starts first: closing the main window ends this process, and without a new one the user
        // would be left with no program.
        if (!startProgramAgain()) {
            qvmSDKLog::write(QStringLiteral("[APP][DataCenter][logicalDotsPerInchChanged][重启失败]"));
        } else if (ShellServices* shell = ShellServices::current()) {
            shell->quitApp();
        }
    }
    g_restartPrompt = nullptr;
}

void DataCenter::killHeartbeat()
{
    if (heartbeatTimerId != 0)
        killTimer(heartbeatTimerId);
    heartbeatTimerId = 0;
}

void DataCenter::appLogoutCommon(std::function<void()> continuation)
{
    const LogoutDepth::Scope running;
    // A session start still under way goes no further.
    SessionSteps::queue()->clear();
    logoutInProgress = 1;
    setLoginStatus(2);
    ImSDK::instance()->logout();
    APP_LOG(LOG_INFO, QStringLiteral("appLogoutCommon->ImSDK::logout okay!"));

    auto finish = [this, continuation] {
        logoutEngine();
        APP_LOG(LOG_INFO, QStringLiteral("appLogoutCommon->continue"));
        if (userInfo)
            userInfo->clear();
        // The next session starts on fresh connections and TLS sessions.
        CurlShare::instance()->dropConnections();
        ConfigFile::instance()->remove(kLoginInfoKey);
        killHeartbeat();
        outsideMeetingId = QStringLiteral("");
        outsideMeetingPassword = QStringLiteral("");
        outsideMeetingRandom = QStringLiteral("");
        updateCheckDeferred = false;
        forcedUpdate = false;
        clipboardWatch = false;
        SessionHooks::loggingOut();
        // TipsWidgetSingle relays this to its closeSignal, so the open message boxes close too.
        emit logoutClosePopWindow();
        APP_LOG(LOG_INFO, QStringLiteral("appLogoutCommon->before fn"));
        if (continuation)
            continuation();
        APP_LOG(LOG_INFO, QStringLiteral("appLogoutCommon->end fn"));
        SessionHooks::loggedOut();
    };

    leaveMeetingThen(finish);

    JoinMeetingDlgHandler* joinHandler = JoinMeetingDlgHandler::instance();
    joinHandler->resetCreateState();
    joinHandler->resetJoinState();
    joinHandler->setUserInfoTimerActive(false);
}

void DataCenter::logoutEngine()
{
    EngineInvoker::instance()->logout([](int code) {
        if (code != 0) {
            APP_LOG(LOG_DEBUG, QStringLiteral("会议sdk登出失败. code=%1. message=%2")
                                   .arg(code)
                                   .arg(EngineInvoker::instance()->errorMessage(code)));
        }
    });
}

void DataCenter::leaveMeetingThen(const std::function<void()>& finish)
{
    if (!isInMeeting()) {
        APP_LOG(LOG_INFO, QStringLiteral("appLogoutCommon->out meeting!"));
        finish();
        APP_LOG(LOG_INFO, QStringLiteral("appLogoutCommon->out meeting end!"));
        return;
    }
    APP_LOG(LOG_INFO, QStringLiteral("appLogoutCommon->in meeting!"));
    EngineInvoker::instance()->leaveConf([finish](int code) {
        if (code != 0) {
            // The session ends here whatever the engine says: a user left logged in locally with a
            // dead token would only meet failures.
            APP_LOG(LOG_ERROR, QStringLiteral("离开会议失败. code=%1. message=%2")
                                   .arg(code)
                                   .arg(EngineInvoker::instance()->errorMessage(code)));
        }
        finish();
        APP_LOG(LOG_INFO, QStringLiteral("appLogoutCommon->in meeting end!"));
    });
}

void DataCenter::loginImChannel()
{
    logoutInProgress = 0;
    if (!userInfo)
        return;
    ImSDK::instance()->login(ImSDK::identityOf(*userInfo));
    ImSDK::instance()->addMessageListener();
}

void DataCenter::startSession(std::function<void()> onDone, bool openJoinPanel)
{
    if (!userInfo) {
        APP_LOG(LOG_ERROR, QStringLiteral("startSession without a user record"));
        return;
    }
    // What the engine gets is the record's as it is now.
    const LoginSdkMeetingData addresses = userInfo->sdkMeetingData;
    const SdkLoginParam param = SdkLoginParam::of(*userInfo);

    // Each step is one event-loop turn; a logout (appLogoutCommon) drops the steps not yet run.
    StepQueue* steps = SessionSteps::queue();
    steps->append([this, addresses] {
        loginImChannel();
        EngineInvoker* engine = EngineInvoker::instance();
        if (!addresses.sdkDomain.isEmpty())
            engine->setServerAddress(addresses.sdkDomain, 443);
        if (!addresses.sdkDomain.isEmpty() && !addresses.globalGuaranteedIp.isEmpty())
            engine->setGlobalGuaranteedIpAddresses(addresses.sdkDomain, addresses.globalGuaranteedIp);
        if (!addresses.confCtrlAddress.isEmpty())
            engine->setGuaranteedIpAddresses(addresses.confCtrlAddress);
    });
    steps->append([this, openJoinPanel] {
        setLoginStatus(1);
        requestAssist();
        if (ShellServices* shell = ShellServices::current())
            shell->switchToHome(openJoinPanel);
    });
    steps->append([this] {
        // A session that starts while an older heartbeat still runs keeps one heartbeat, not two.
        killHeartbeat();
        heartbeatTimerId = startTimer(m_heartbeatPeriodMs, Qt::CoarseTimer);
        sendHeartbeat();
    });
    if (onDone)
        steps->append(std::move(onDone));
    steps->append([this] {
        emit updateRollNotice();
        SessionHooks::sessionStarted();
    });
    steps->append([this] { startCrashUpload(); });
    steps->append([] { JoinMeetingDlgHandler::instance()->setUserInfoTimerActive(true); });
    steps->append([param] {
        EngineInvoker::instance()->login(param, [](int code) {
            JoinMeetingDlgHandler* handler = JoinMeetingDlgHandler::instance();
            if (code != 0)
                APP_LOG(LOG_ERROR, QStringLiteral("meeting sdk login faield. code=%1").arg(code));
            // The entry buttons come on whatever the engine answered: a start or join checks the engine itself.
            handler->setEnterMeetingEnabled(true);
            handler->onSdkLoginResult(code);
        }, 0);
    });
    steps->append([this] { showPlanReminders(); });
}

void DataCenter::showPlanReminders()
{
    // The engine login above waited in a local event loop: a logout may have come meanwhile.
    if (!hasUserRecord())
        return;
    const auto renew = [](int index) {
        ShellServices* shell = ShellServices::current();
        if (index == 1 && shell)
            shell->openIotMall(true);
    };
    if (userInfo->iotInfo.expirePop) {
        APP_LOG(LOG_INFO, QStringLiteral("plan reminder: expired"));
        TipsWidgetSingle::instance()->showTipsWithCallback(
            tr("您的付费权益已到期，账号现已恢复为免费版。一键续费，即可继续享受超长会议时长与更多会议权益"),
            tr("权益到期提醒"), tr("我知道了"), tr("立即续费"), renew, shellWindow(), true, false);
    }
    if (userInfo->iotInfo.expiringPop) {
        APP_LOG(LOG_INFO, QStringLiteral("plan reminder: expiring today"));
        TipsWidgetSingle::instance()->showTipsWithCallback(tr("您的付费权益在今日24点后失效，请及时处理"), tr("友好提醒"),
                                                           tr("我知道了"), tr("立即续费"), renew, shellWindow(), true, false);
    }
}

void DataCenter::sendHeartbeat()
{
    const QJsonObject body{{QStringLiteral("isAlive"), true},
                           {QStringLiteral("userId"), userInfo ? userInfo->userId : QString()}};
    requester->post(ServiceAddress::api(ServicePaths::clientAlive), body,
                    QStringLiteral("HEAERT"), true, RequestOptions().hideFailure().release(), nullptr);
}

void DataCenter::stopHeartbeat() { killHeartbeat(); }

void DataCenter::timerEvent(QTimerEvent* event)
{
    if (heartbeatTimerId != 0 && event->timerId() == heartbeatTimerId)
        sendHeartbeat();
}

void DataCenter::startCrashUpload()
{
    if (sessionThread) {
        APP_LOG(LOG_INFO, QStringLiteral("crash upload still running; no second one"));
        return;
    }
    // Taken here, on the GUI thread: the upload never reads the user record while a login or logout
    // may change it.
    const CrashFile::Session session = CrashFile::captureSession();
    QThread* thread = QThread::create([session] {
        CrashFile uploader;
        uploader.setSession(session);
        uploader.uploadCrashFiles();
    });
    thread->setObjectName(QStringLiteral("crash upload"));
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    sessionThread = thread;
    thread->start(QThread::InheritPriority);
}

void DataCenter::endCrashUpload(int waitMs)
{
    QThread* thread = sessionThread;
    if (!thread)
        return;
    // Ends the run's wait and its passes; the uploader then cancels what is in flight as it goes.
    thread->requestInterruption();
    thread->quit();
    if (!thread->wait(qMax(0, waitMs)))
        APP_LOG(LOG_WARN, QStringLiteral("crash upload still running at the end"));
}

void DataCenter::logoutWithReason(const QString& reason)
{
    appLogoutCommon([this, reason] {
        APP_LOG(LOG_INFO, QStringLiteral("%1 提示重新登录弹窗").arg(reason));
        TipsWidgetSingle::instance()->showKeyedTips(
            kDataCenterExpireKey, QString(), translateText(QStringLiteral("您的账号在其他端登录或登录状态过期，请您重新登录")),
            translateText(QStringLiteral("确定")), QString(), [this](int) { showLoginWindow(); }, nullptr, false, false);
    });
}

void DataCenter::adoptUserRecord(LoginInfoBean* record)
{
    LoginInfoBean* old = userInfo;
    if (record)
        record->setParent(this);
    userInfo = record;
    // Only records handed over here are ours to free; slots of the old record may still be on the stack.
    if (old && old != record && old->parent() == this)
        old->deleteLater();
}

void DataCenter::saveLoginInfoToFile(const QByteArray& json)
{
    const QString key = Utils::processorId();
    const QByteArray data = Utils::toUnpaddedBase64(json);
    APP_LOG(LOG_DEBUG, QStringLiteral("[DataCenter][saveLoginInfoToFile] saving the login record"));
    const QByteArray cipher = aesEcbEncrypt(data, key, 16);
    ConfigFile::instance()->setValue(kLoginInfoKey, QString::fromLatin1(Utils::toUnpaddedBase64(cipher)));
}

void DataCenter::saveLoginInfo()
{
    if (userInfo)
        saveLoginInfoToFile(userInfo->toJson());
}

QString DataCenter::getLoginInfoFromFile()
{
    const QString key = Utils::processorId();
    const QString value = ConfigFile::instance()->value(kLoginInfoKey);
    APP_LOG(LOG_DEBUG, QStringLiteral("[DataCenter][getLoginInfoFromFile] reading the login record"));
    if (value.isEmpty())
        return QString();
    const QByteArray cipher = Utils::fromUnpaddedBase64(value.toUtf8());
    const QByteArray data = aesEcbDecrypt(cipher, key, 16);
    // A record from another machine or a damaged one does not decipher (the helper then hands its input
    // back) or does not hold a JSON object: that is no stored login, and the value stays as it is.
    const QByteArray json = data == cipher ? QByteArray() : Utils::fromUnpaddedBase64(data);
    if (!QJsonDocument::fromJson(json).isObject()) {
        APP_LOG(LOG_WARN, QStringLiteral("[DataCenter][getLoginInfoFromFile] the stored login record is unreadable"));
        return QString();
    }
    return QString::fromUtf8(json);
}

void DataCenter::checkNetwork(std::function<void(bool)> callback)
{
    const quint64 id = ++m_nextNetCheckId;
    m_netCheckCallbacks.insert(id, std::move(callback));
    sendNetworkCheck(id);
}

void DataCenter::sendNetworkCheck(quint64 checkId)
{
    QVariantMap* option = RequestOptions().no401Box().failuresToOwner().set(kNetCheckId, checkId).release();
    requester->post(ServiceAddress::api(ServicePaths::netCheck), QJsonObject(),
                    QStringLiteral("checkNet"), true, option);
}

void DataCenter::requestPortalNonce(QObject* requesterObject, std::function<void(const QString&)> answer)
{
    const quint64 id = ++m_nextNonceId;
    m_nonceWaiters.insert(id, {requesterObject, std::move(answer)});
    // Every failure comes back, so that a page waiting for the nonce is never left waiting.
    QVariantMap* option = RequestOptions().failuresToOwner().set(kNonceId, id).release();
    requester->post(ServiceAddress::api(ServicePaths::portalNonce), QJsonObject(),
                    QStringLiteral("MAKE_NEW_NONCE"), false, option);
}

QString DataCenter::aiHostOrigin(const QString& setting)
{
    QString origin = setting.trimmed();
    if (origin.isEmpty())
        return origin;
    if (!origin.contains(QLatin1String("://")))
        origin.prepend(QStringLiteral("https://"));
    while (origin.endsWith(QLatin1Char('/')))
        origin.chop(1);
    return origin;
}

void DataCenter::requestAssist()
{
    requester->post(ServiceAddress::api(ServicePaths::loginAssist), QJsonObject(),
                    QStringLiteral("ASSIST"), true);
}

void DataCenter::requestUserInfoUpdate()
{
    requester->post(ServiceAddress::api(ServicePaths::loginInfo), QJsonObject(),
                    QStringLiteral("UPDATE_USER_LOGINFO"), true, RequestOptions().hideFailure().release());
}

void DataCenter::requestUpdateCheck()
{
    const bool inMeeting = isInMeeting();
    if (!inMeeting && !TipsWidgetSingle::instance()->isShowing(kDataCenterExpireKey)) {
        const QJsonObject body{{QStringLiteral("platform"), QStringLiteral("PC_WIN")},
                               {QStringLiteral("version"), serverInfo.clientVersion}};
        requester->post(ServiceAddress::api(ServicePaths::clientUpdate), body,
                        QStringLiteral("CHECK_UPDATE"), true);
    }
    if (inMeeting)
        updateCheckDeferred = true;
}

QString DataCenter::privacyPageUrl(bool record) const
{
    const ServiceAddress page = ServiceAddress::current().path(ServicePaths::privacyPage);
    // An emptied record (after a logout) is nobody's: no location.
    if (!hasUserRecord())
        return page.toString();
    const ServiceAddress located = record ? page.query(QStringLiteral("record"), QStringLiteral("true")) : page;
    return located.query(QStringLiteral("xlocation"), userInfo->xlocation).toString();
}

void DataCenter::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap option)
{
    m_answers.dispatch(code, body, tag, option);
}

void DataCenter::routeAnswers()
{
    // The session tells no failure itself: the request layer does, or the caller the answer goes to.
    m_answers.on(QStringLiteral("checkNet"), this, &DataCenter::netChecked).handlesFailures();
    m_answers.on(QStringLiteral("MAKE_NEW_NONCE"), this, &DataCenter::nonceAnswered).handlesFailures();
    m_answers.on(QStringLiteral("HEAERT"), AnswerRoutes::Handler())
        .shows(AnswerRoutes::Nothing)
        .onFailure([this](const HttpAnswer&) { killHeartbeat(); });
    m_answers.on(QStringLiteral("CHECK_UPDATE"), [](const HttpAnswer& answer) { SessionHooks::updateAnswered(answer.json(), true); })
        .shows(AnswerRoutes::Nothing);
    m_answers.on(QStringLiteral("ASSIST"), this, &DataCenter::rightsAnswered).shows(AnswerRoutes::Nothing);
    m_answers.on(QStringLiteral("UPDATE_USER_LOGINFO"), this, &DataCenter::loginInfoAnswered).shows(AnswerRoutes::Nothing);
}

void DataCenter::netChecked(const HttpAnswer& answer)
{
    // Each check answers its own caller's callback, once.
    const auto callback = m_netCheckCallbacks.take(answer.options().value(kNetCheckId).toULongLong());
    if (callback)
        callback(answer.code() == -1);
}

void DataCenter::nonceAnswered(const HttpAnswer& answer)
{
    const QString nonce = answer.ok() ? answer.json().value(QStringLiteral("nonce")).toString() : QString();
    // The nonce goes to the page that asked for it only; a page gone since gets nothing.
    const NonceWaiter waiter = m_nonceWaiters.take(answer.options().value(kNonceId).toULongLong());
    if (waiter.requester && waiter.answer)
        waiter.answer(nonce);
    // Listeners hear the answers and the failures the request layer left untold.
    if (!answer.toldByRequestLayer())
        emit newNonceOk(nonce);
}

void DataCenter::rightsAnswered(const HttpAnswer& answer)
{
    if (!hasUserRecord())
        return;
    userInfo->parseUserFunction(answer.json());
    {
        // The first answer of every session: the GUI thread does not wait for the disk.
        const ConfigFile::Batch write(ConfigFile::instance(), ConfigFile::Write::InBackground);
        saveLoginInfoToFile(userInfo->toJson());
    }
    emit onLoginResult(0);
    emit flushAIWidget();
}

void DataCenter::loginInfoAnswered(const HttpAnswer& answer)
{
    LoginInfoBean fresh;
    fresh.fromJson(answer.json());
    // An answer that arrives after a logout must not bring the stored login back.
    if (fresh.accessToken.isEmpty() || !hasUserRecord())
        return;
    userInfo->fromJson(answer.json());
    saveLoginInfo();
    requestAssist();
}

QList<LocalRecordRow> DataCenter::findLocalRecords()
{
    return LocalRecordScan::find(EngineInvoker::instance()->getUserSavePath(), currentConfId, currentConfAltId);
}

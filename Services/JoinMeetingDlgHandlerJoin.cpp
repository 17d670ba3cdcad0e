#include "Services/JoinMeetingDlgHandler.h"

#include "ConfigFile.h"
#include "DataCenter.h"
#include "DialupProbe/SoftProbeReport.h"
#include "IM/ImSDK.h"
#include "Model/LoginInfoBean.h"
#include "platform/bridge/EngineInvoker.h"
#include "QsLog/Logger.h"
#include "QsLog/qvmSDKLog.h"
#include "Services/ShellServices.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/RequestOptions.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/net/ServicePaths.h"
#include "Tools/report/LogReport.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/ButtonInput.h"
#include "translation/translateText.h"

#include <QDateTime>
#include <QJsonValue>
#include <QVariant>
#include <QWidget>

// Joining by number or call-up: the join check, the engine's join, entering the meeting and the
// password prompt.

namespace {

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
    const QString key = QStringLiteral("shareScreen");
    return !answer.contains(key) || answer.value(key).toBool(false);
}

// How a QVariant reads a stored flag: missing, empty, "0" and "false" in any case are false.
bool settingFlag(const QString& key) { return QVariant(ConfigFile::instance()->value(key)).toBool(); }

// The number ends up as a path segment of the check: ASCII digits only, at least one.
bool isMeetingNumber(const QString& number)
{
    if (number.isEmpty())
        return false;
    for (const QChar c : number) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

} // namespace

void JoinMeetingDlgHandler::joinMeetingByID(QString conferenceId, QString password, QWidget* panel, bool report)
{
    dropPendingEntryReports();
    if (report) {
        LogReport::instance()->startEvent(5, QDateTime::currentDateTime());
        SoftProbeReport::instance()->beginEvent(2);
    }
    DataCenter* dc = DataCenter::instance();
    dc->joinPanel = panel;
    JoinMeetingInfo info;
    info.conferenceId = conferenceId;
    info.password = password;
    info.joinMeetingByID = report;
    joinReport = report;
    if (ShellServices* shell = ShellServices::current())
        shell->startLoadingTimer(800);
    joinCheck(info);
}

void JoinMeetingDlgHandler::joinCheck(JoinMeetingInfo info)
{
    APP_LOG(LOG_INFO, QStringLiteral("use time hw:joinCheck REST加入会议之前安全检测=====》开始"), true);
    imGroupId.clear();
    if (!isMeetingNumber(info.conferenceId)) {
        refuseJoinNumber(info.conferenceId.size());
        return;
    }
    QVariantMap* options = RequestOptions()
                               .failuresToOwner()
                               .set(kOptConferenceId, info.conferenceId)
                               .set(kOptPassword, info.password)
                               .set(kOptRandom, info.random)
                               .set(kOptIsCreator, info.isCreator)
                               .release();
        const QString url = ServiceAddress::api(ServicePaths::meetingCheck, {info.conferenceId});
    const QJsonObject body{{QStringLiteral("joinMeetingByID"), info.joinMeetingByID}};
    request->post(url, body, QStringLiteral("JOINCHECK"), true, options);
}

// A number that is not one never reaches the service; the join ends as a failed check would.
void JoinMeetingDlgHandler::refuseJoinNumber(int length)
{
    APP_LOG(LOG_ERROR, QStringLiteral("joinCheck refused: the meeting number (%1 characters) is not all digits").arg(length));
    callUpBusy = false;
    dropPendingEntryReports();
    DataCenter* dc = DataCenter::instance();
    ShellServices* shell = ShellServices::current();
    if (shell)
        shell->stopLoading();
    QWidget* over = dc->joinPanel ? dc->joinPanel.data() : (shell ? shell->shellWindow() : nullptr);
    Utils::showToast(translateText(QStringLiteral("会议不存在或无效的会议号")), over);
    if (dc->joinPanel)
        dc->joinPanel->setEnabled(true);
    setEnterMeetingEnabled(true);
    emit startEnded();
}

void JoinMeetingDlgHandler::sdkJoinConf()
{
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
    param.cameraOn = joinMediaGiven ? joinCameraOn : settingFlag(QStringLiteral("Meeting/enterMeet_openCamera"));
    param.microphoneOn = joinMediaGiven ? joinMicOn : settingFlag(QStringLiteral("Meeting/enterMeet_stopAudio"));
    APP_LOG(LOG_INFO, QStringLiteral("sdk joinConf called"));
    APP_LOG(LOG_INFO, QStringLiteral("use time hw:JoinConfById 调用sdk加入会议接口=====》开始"), true);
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
    QVariantMap* options = RequestOptions().failuresToOwner().no401Box().set(kOptConferenceId, meetingId).release();
    APP_LOG(LOG_INFO, QStringLiteral("use time hw:REST获取共享状态=====》开始"), true);
    request->post(ServiceAddress::api(ServicePaths::shareScreen),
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
        if (ShellServices* shell = ShellServices::current())
            shell->stopLoading();
        emit startEnded();
        return;
    }
    APP_LOG(LOG_INFO, QStringLiteral("use time hw:joinCheck REST加入会议之前安全检测=====》结束"), true);
    JoinMeetingInfo info;
    info.conferenceId = options.value(kOptConferenceId).toString();
    info.password = options.value(kOptPassword).toString();
    info.random = options.value(kOptRandom).toString();
    info.isCreator = options.value(kOptIsCreator).toBool();
    info.errCode = answerText(answer, QStringLiteral("errCode"));
    info.errMsg = answerText(answer, QStringLiteral("errMsg"));
    imGroupId = answerText(answer, QStringLiteral("imGroupId"));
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
    if (ShellServices* shell = ShellServices::current())
        shell->stopLoading();
    APP_LOG(LOG_INFO, QStringLiteral("use time hw:meetingGo=====》开始,err=%1, confId=%2 fromJoin=%3")
                          .arg(err).arg(confId).arg(fromJoin ? 1 : 0), true);
    callUpBusy = false;
    const JoinMeetingInfo info = joinInfo;
    joinInfo.clear();
    if (dc->joinPanel)
        dc->joinPanel->setEnabled(true);
    // The panel's media choice lives on only into the password retry; every other end forgets it.
    const bool askPassword = err == 20001 && fromJoin && confId.size() >= 8 && info.password.isEmpty();
    if (!askPassword)
        joinMediaGiven = false;

    if (err == 0) {
        meetingEntered(info, confId, fromJoin);
    } else if (askPassword) {
        askForPassword();
    } else if (err == 20001 && fromJoin && confId.size() >= 8) {
        Utils::showToast(EngineInvoker::instance()->errorMessage(20001), dc->joinPanel);
    } else if (err == 206010057) {
        APP_LOG(LOG_INFO, QStringLiteral("meetingGo relogin err=%1, confId=%2, bFromJoin=%3").arg(err).arg(confId).arg(fromJoin ? 1 : 0));
        dc->logoutWithReason(QStringLiteral("入会重复登录"));
    } else {
        entryFailed(err, confId);
    }
    APP_LOG(LOG_INFO, QStringLiteral("use time hw:meetingGo=====结束"), true);
    emit startEnded();
}

void JoinMeetingDlgHandler::meetingEntered(const JoinMeetingInfo& info, const QString& confId, bool fromJoin)
{
    DataCenter* dc = DataCenter::instance();
    if (fromJoin) {
        APP_LOG(LOG_INFO, QStringLiteral("enter meeting im group id is ") + imGroupId);
        ImSDK::instance()->joinGroup(imGroupId);
        if (dc->joinPanel) {
            APP_LOG(LOG_INFO, QStringLiteral("join meeting ok and close join dialog"));
            dc->joinPanel->close();
        }
    } else if (!confId.isEmpty()) {
        dc->setSharePermission(confId, DataCenter::sharePermissionOf(createShareScreen));
    }
    if (dc->isInMeeting())
        emit dc->enterMeetingBtnEnable(false);
    if (info.errCode.compare(QLatin1String("M0111"), Qt::CaseInsensitive) == 0)
        EngineInvoker::instance()->showToast(info.errMsg, 3);
    if (!fromJoin && !confId.isEmpty()) {
        APP_LOG(LOG_INFO, QStringLiteral("use time hw:REST快速发会评估会议SUCC=====》开始"), true);
        request->post(ServiceAddress::api(ServicePaths::meetingCreateSucc),
                      QJsonObject{{kOptConferenceId, confId}}, QStringLiteral("SUCC"), true, nullptr);
    }
}

void JoinMeetingDlgHandler::entryFailed(int err, const QString& confId)
{
    // Every other failure gives the buttons back; a create refused with 20001 included, which would
    // otherwise leave them off until the next logout.
    setEnterMeetingEnabled(true);
    QString text;
    auto framed = [err](const QString& what) {
        return QStringLiteral("%1%2HY%3%4")
            .arg(translateText(what), translateText(QStringLiteral("(")))
            .arg(err)
            .arg(translateText(QStringLiteral(")")));
    };
    if (err == 20016 || err == 111100012 || err == 111071153)
        text = framed(QStringLiteral("会议不存在或者无权限访问"));
    else if (err == 20001 && confId.size() < 8)
        text = framed(QStringLiteral("会议不存在或无效的会议号"));
    else
        text = EngineInvoker::instance()->errorMessage(err);
    if (!EngineInvoker::isSilentResult(err))
        Utils::showToast(text, DataCenter::instance()->joinPanel);
}

void JoinMeetingDlgHandler::askForPassword()
{
    DataCenter* dc = DataCenter::instance();
    // One prompt at a time: a second refusal replaces the first.
    if (m_passwordPrompt)
        m_passwordPrompt->close();
    QPointer<ButtonInput> prompt = new ButtonInput(dc->joinPanel);
    m_passwordPrompt = prompt;
    prompt->setTexts(tr("会议密码"), QString(), QString(), QString(), QString(), QString(), false);
    prompt->setDigitsOnly(true);
    connect(prompt, &ButtonInput::rightBtnSignal, this, &JoinMeetingDlgHandler::onPasswordGiven);
    // A logout ends the prompt like every other pop-up: nobody would be there to join.
    connect(dc, &DataCenter::logoutClosePopWindow, prompt, &QWidget::close);
    m_passwordGiven = false;
    prompt->exec();
    // The panel's media choice was kept for the retry with the password; a prompt cancelled, closed or
    // taken along by its panel leaves no retry, and a later join (a call-up) takes the settings.
    if (!m_passwordGiven)
        joinMediaGiven = false;
    // The prompt may be gone now (closed, or taken along by the join panel it sits on); if it is only
    // hidden it still goes.
    if (prompt)
        prompt->deleteLater();
}

void JoinMeetingDlgHandler::onPasswordGiven(const QString& password)
{
    m_passwordGiven = true;
    if (m_passwordPrompt)
        m_passwordPrompt->close();
    DataCenter* dc = DataCenter::instance();
    if (dc->joinPanel)
        dc->joinPanel->setEnabled(false);
    joinMeetingByID(dc->currentMeeting.joinedConferenceId, password, dc->joinPanel, joinReport);
}

void JoinMeetingDlgHandler::applyMeetingCustomization()
{
    DataCenter* dc = DataCenter::instance();
    EngineInvoker* invoker = EngineInvoker::instance();
    invoker->config();
    invoker->setMeetMemberHeaderIcon();
    if (ShellServices* shell = ShellServices::current())
        shell->bringToFront();
    APP_LOG(LOG_INFO, QStringLiteral("use time hw: SDK设定水印=====》开始"), true);
    invoker->setWaterMark(dc->userInfo ? dc->userInfo->userId : QString());
    APP_LOG(LOG_INFO, QStringLiteral("use time hw: SDK设定水印=====》结束"), true);
    // The entry's own call comes posted from the engine and may run after meetingGo has closed the join;
    // the number written when the engine was asked then stays.
    if (creating || !joinInfo.conferenceId.isEmpty())
        dc->currentMeeting.joinedConferenceId = joinInfo.conferenceId;
}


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
    if (ShellServices* shell = ShellServices::current())
        shell->startLoadingTimer(800);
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

    if (ShellServices* shell = ShellServices::current())
        shell->refreshHome();
    qvmSDKLog::write(QStringLiteral("[JOIN_MEETING][JoinMeetingDlgHandler]外部入会，包含链接入会"));
    dc->joinPanel = nullptr;
    joinCheck(info);
}

#include "DataCenter.h"

#include "Logon/LoginInfoBean.h"
#include "Main/MainWindow.h"
#include "QsLog/qvmSDKLog.h"
#include "Tools/TipsWidget.h"
#include "Video/JoinMeetingDlgHandler.h"
#include "platform/bridge/HWMInvoker.h"
#include "platform/bridge/callbackProc.h"
#include "platform/bridge/notifyProc.h"
#include "translation/translateText.h"

#include <QCoreApplication>
#include <QProcess>

namespace {
// The restart question of the last DPI change, while it is open.
QPointer<TipsWidget> g_restartPrompt;
}

DataCenter* DataCenter::instance()
{
    // Created once on first use (thread-safe static initialisation) and kept until the process ends.
    static DataCenter* center = new DataCenter;
    return center;
}

DataCenter::DataCenter()
    : m_processStarter([](const QString& program, const QStringList& arguments) {
          return QProcess::startDetached(program, arguments);
      })
{
}

DataCenter::~DataCenter() = default;

void DataCenter::init()
{
    initialized = true;
    sdkNotify = std::make_unique<notifyProc>();
    sdkCallback = std::make_unique<callbackProc>();
    setLoginStatus(0);
    // The create/join controller must exist, with its connections, before anything is emitted.
    JoinMeetingDlgHandler::instance();
}

bool DataCenter::isEnterpriseAccount() const { return userInfo && userInfo->trialFlag == 0; }

bool DataCenter::isPersonalFreeAccount() const { return !userInfo || userInfo->trialFlag == 1; }

bool DataCenter::isProvincePaidAccount() const { return userInfo && userInfo->trialFlag == 2; }

bool DataCenter::isPersonalPaidAccount() const { return userInfo && userInfo->trialFlag == 3; }

bool DataCenter::canShowAiAssistant() const { return userInfo && userInfo->userFunction.showAiAssistant; }

bool DataCenter::canCloudRecord() const { return userInfo && userInfo->userFunction.canCloudRecording; }

bool DataCenter::canSubtitleRecord() const { return !userInfo || userInfo->userFunction.canSubtitleRecord; }

QString DataCenter::accessToken() const { return userInfo ? userInfo->accessToken : QString(); }

bool DataCenter::isInMeeting() const { return HWMInvoker::instance()->getUserState() == 1; }

void DataCenter::showLoginWindow()
{
    if (mainWindow)
        mainWindow->switchToLogin(false);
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
            HWMInvoker::instance()->showToast(
                tr("该会议无法发起共享，建议发起人升级为企业版即可解锁功能，让协作更高效"), 5);
    }
    return allowed;
}

void DataCenter::setProcessStarter(ProcessStarter starter) { m_processStarter = std::move(starter); }

void DataCenter::logicalDotsPerInchChanged(double dpi)
{
    Q_UNUSED(dpi);
    qvmSDKLog::write(QStringLiteral("[APP][DataCenter][logicalDotsPerInchChanged][DPI变化]"));
    if (g_restartPrompt)
        g_restartPrompt->reject();

    auto* prompt = new TipsWidget(mainWindow, false); // deletes itself when it closes
    g_restartPrompt = prompt;
    prompt->setMinimumWidth(400);
    prompt->setBlocking(true);
    const int result = prompt->setContent(QString(), translateText(QStringLiteral("检测到你的屏幕发生变化，请重启应用")),
                                          translateText(QStringLiteral("取消")), translateText(QStringLiteral("确定")),
                                          false, false);
    if (result == 1) {
        qvmSDKLog::write(QStringLiteral("[APP][DataCenter][logicalDotsPerInchChanged][DPI变化并确定重启]"));
        if (mainWindow) {
            mainWindow->setQuitFlag(true);
            mainWindow->close();
        }
        // The new process waits for this one to end instead of handing over to it as a second instance.
        const QStringList arguments{QStringLiteral("--restarted=") + QString::number(QCoreApplication::applicationPid())};
        if (!m_processStarter(QCoreApplication::applicationFilePath(), arguments))
            qvmSDKLog::write(QStringLiteral("[APP][DataCenter][logicalDotsPerInchChanged][重启失败]"));
    }
    g_restartPrompt = nullptr;
}

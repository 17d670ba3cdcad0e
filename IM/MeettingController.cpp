/*
 * Acts on one server notice: logs the user out, updates the user record or settings, shows a box,
 * or signals other parts of the program through DataCenter. handleNotice() first checks that a
 * user record exists and that the notice belongs to its environment, then offers the type to four
 * handlers in turn. The first three return true for a type they know, which ends the search even
 * when they did nothing. Notices that end the session share logoutWithBox(), which shows its box
 * once the common logout calls back. The methods rely on the check for a user record, so
 * handleNotice() is the way in.
 */
#include "IM/MeettingController.h"

#include "ConfigFile.h"
#include "DataCenter.h"
#include "IM/MeettingMessageBean.h"
#include "Model/LoginInfoBean.h"
#include "LogoutDepth.h"
#include "QsLog/Logger.h"
#include "QsLog/qvmSDKLog.h"
#include "Services/ShellServices.h"
#include "Tools/widgets/TipsWidgetSingle.h"
#include "translation/translateText.h"

namespace {
const char* const kMeettingControllerSource = "IM/MeettingController";
const QString kMeettingControllerExpireKey = QStringLiteral("expire");

void meettingControllerLogInfo(const QString& message) { appLogWrite(LOG_INFO, kMeettingControllerSource, __LINE__, message); }

// The boxes open over the shell's window, or free-standing while there is none.
QWidget* shellWindow()
{
    ShellServices* shell = ShellServices::current();
    return shell ? shell->shellWindow() : nullptr;
}

bool storedLoginPresent() { return !DataCenter::instance()->getLoginInfoFromFile().isEmpty(); }

// Keeps a notice about another account from changing the current record; without a user record the
// answer is false.
bool sameUser(const QJsonObject& data)
{
    const LoginInfoBean* user = DataCenter::instance()->userInfo;
    return user && data.value(QStringLiteral("userId")).toString() == user->userId;
}

// The common logout, then the keyed "expire" box that only its button closes. A notice that comes while
// a logout runs (it may wait for the engine to leave the meeting) is dropped: one logout is enough.
void logoutWithBox(const QString& logLine, const QString& text, const QString& title, const QString& button,
                   bool withParent, bool loginOnButton, bool loginFirst = false)
{
    DataCenter* center = DataCenter::instance();
    // Checked before a new logout starts, so a second notice neither starts another one nor opens
    // a second box. The drop is logged along with the notice's own log line.
    if (LogoutDepth::running()) {
        meettingControllerLogInfo(QStringLiteral("logout under way, notice dropped: ") + logLine);
        return;
    }
    // Captures by value because the logout may finish after this function has returned, when the
    // texts passed by reference could be gone.
    center->appLogoutCommon([=] {
        DataCenter* dc = DataCenter::instance();
        // With loginFirst the login window is opened before the box is shown; otherwise it opens
        // from the button, if loginOnButton asks for that.
        if (loginFirst)
            dc->showLoginWindow();
        if (!logLine.isEmpty())
            meettingControllerLogInfo(logLine);
        // Stays empty when loginOnButton is false, so the button then brings up no login window.
        std::function<void(int)> callback;
        if (loginOnButton)
            callback = [](int) { DataCenter::instance()->showLoginWindow(); };
        // The parent window is looked up now, after the logout, and not when the notice came,
        // because the shell's window may have changed in between.
        TipsWidgetSingle::instance()->showKeyedTips(kMeettingControllerExpireKey, text, title, button, QString(), callback,
                                                    withParent ? shellWindow() : nullptr, false, false);
    });
}
}

MeettingController::MeettingController(QObject* parent) : QObject(parent) {}

void MeettingController::handleNotice(const QJsonObject& notice)
{
    const MeettingMessageBean bean(notice);
    DataCenter* center = DataCenter::instance();
    if (!center->hasUserRecord())
        return;
    // A notice for another environment is dropped without a log line. Reading userInfo here
    // without a null check depends on the check just above.
    if (bean.curEnv != center->userInfo->xlocation)
        return;
    // The order matters little for the result, as each type is known to one handler only, but
    // stopping at the first match does: a session notice may have begun a logout, and nothing
    // after it should touch the user record.
    if (sessionNotice(bean.notifyType, bean.data) || recordNotice(bean.notifyType, bean.data))
        return;
    if (rightsNotice(bean.notifyType, bean.data))
        return;
    serviceNotice(bean.notifyType, bean.data);
}

// Handles the notices that end or interrupt a session. Those that log out do so only while a login
// is stored; without one the notice still counts as handled and has no effect.
bool MeettingController::sessionNotice(const QString& type, const QJsonObject& data)
{
    if (type == QLatin1String("LOGIN_KICK_OUT")) {
        // The message is passed as the title and the text stays empty. The box has no parent
        // window, and its button opens the login window.
        if (storedLoginPresent())
            logoutWithBox(QStringLiteral("relogin IM LOGIN_KICK_OUT 提示重新登录弹窗"), QString(),
                          translateText(QStringLiteral("您的账号在其他端登录或登录状态过期，请您重新登录")),
                          translateText(QStringLiteral("确定")), false, true);
    } else if (type == QLatin1String("BLOCK_LOGIN")) {
        // Nothing to do.
    } else if (type == QLatin1String("STOP_MEETING")) {
        // Only tells the user; no logout is started and no stored login is required.
        TipsWidgetSingle::instance()->showTips(QString(), translateText(QStringLiteral("您的会议存在风险，已经被强制关停")),
                                               translateText(QStringLiteral("确定")), shellWindow(),
                                               QString(), true, false);
    } else if (type == QLatin1String("EXIST_FRAUD")) {
        if (storedLoginPresent()) {
            // The server's own words, in the interface language.
            const QString title = data.value(DataCenter::instance()->isEnglish() ? QLatin1String("en") : QLatin1String("cn")).toString();
            logoutWithBox(QStringLiteral("IM EXIST_FRAUD 提示重新登录弹窗"), QString(), title,
                          translateText(QStringLiteral("确定")), true, true);
        }
    } else if (type == QLatin1String("UPDATE_PASSWORD")) {
        // The reverse order of the other logouts: loginOnButton is false and loginFirst true, so
        // the login window comes up first and the button only closes the box over it.
        if (storedLoginPresent())
            logoutWithBox(QStringLiteral("IM UPDATE_PASSWORD 登出后密码被修改弹窗提示"), QString(),
                          translateText(QStringLiteral("您的账户密码已修改，已自动退出登录。请重新登录。")),
                          translateText(QStringLiteral("确定")), true, false, true);
    } else {
        return false;
    }
    return true;
}

// Applies changes to the user's own data. Name and email go into the record first, are then saved
// and only then signalled, so a receiver that reads the record finds the new value.
bool MeettingController::recordNotice(const QString& type, const QJsonObject& data)
{
    DataCenter* center = DataCenter::instance();
    LoginInfoBean* user = center->userInfo;
    if (type == QLatin1String("UPDATE_EMAIL")) {
        if (sameUser(data)) {
            user->email = data.value(QLatin1String("value")).toString();
            center->saveLoginInfo();
            emit center->updateEmail();
        }
    } else if (type == QLatin1String("UPDATE_NAME")) {
        if (sameUser(data)) {
            user->username = data.value(QLatin1String("value")).toString();
            center->saveLoginInfo();
            emit center->updateUserName();
        }
    } else if (type == QLatin1String("UPDATE_USER_SETTING")) {
        if (sameUser(data))
            takeUserSettings(data);
    } else if (type == QLatin1String("FLUSH_USER_INFO")) {
        // Carries no values of its own: the record is requested anew, so there is no comparison of
        // user ids here.
        center->requestUserInfoUpdate();
    } else {
        return false;
    }
    return true;
}

// Copies the four meeting switches from the notice to the settings file. A switch that is missing
// or not a boolean reads as false and overwrites the stored one, so a notice has to carry all
// four.
void MeettingController::takeUserSettings(const QJsonObject& data)
{
    const bool microphone = data.value(QStringLiteral("isJoinMeetingStartMicrophone")).toBool();
    const bool camera = data.value(QStringLiteral("isJoinMeetingStartCamera")).toBool();
    const bool smsInvite = data.value(QStringLiteral("isAcceptSmsInvite")).toBool();
    const bool autoRecord = data.value(QStringLiteral("isAutoRecord")).toBool();
    ConfigFile* config = ConfigFile::instance();
    config->setBoolValue(QStringLiteral("Meeting/msgCodeInvite"), smsInvite);
    config->setBoolValue(QStringLiteral("Meeting/enterMeet_openCamera"), camera);
    config->setBoolValue(QStringLiteral("Meeting/enterMeet_stopAudio"), microphone);
    config->setBoolValue(QStringLiteral("Meeting/smart_record"), autoRecord);
    // Emitted once, after the last write, so receivers never read a half-updated set.
    emit DataCenter::instance()->updateSettingConfigure();
}

bool MeettingController::rightsNotice(const QString& type, const QJsonObject& data)
{
    if (type == QLatin1String("RIGHTS_INTERESTS_RENEWAL")) {
        const QString expiration = data.value(QLatin1String("expirationDate")).toString();
        // A notice without a date leaves the stored end date as it is. With one, both the record
        // in memory and the stored login are updated.
        if (!expiration.isEmpty()) {
            LoginInfoBean* user = DataCenter::instance()->userInfo;
            user->iotInfo.endTime = expiration;
            DataCenter::instance()->saveLoginInfoToFile(user->toJson());
        }
    } else if (type == QLatin1String("RIGHTS_INTERESTS_START")) {
        // A new login is required, so the user is logged out first and the button leads to the
        // login window. Unlike the session notices, this one does not ask whether a login is
        // stored.
        logoutWithBox(QStringLiteral("IM RIGHTS_INTERESTS_START 成功升级为付费用户弹窗提示"),
                      tr("恭喜您成功升级为付费用户！您的专属权益已经准备就绪。为了立即启用全部功能，请您点击下方按钮，重新登录账户"),
                      tr("升级成功"), tr("重新登录"), true, true);
    } else if (type == QLatin1String("RIGHTS_INTERESTS_EXPIRING")) {
        TipsWidgetSingle::instance()->showTipsWithCallback(
            tr("您的付费权益在今日24点后失效，请及时处理"), tr("友好提醒"), tr("我知道了"), tr("立即续费"),
            [](int button) {
                // The shell is looked up when the button is pressed, since it may be gone by then.
                // Only button 1 opens the mall; any other value just ends the box.
                ShellServices* shell = ShellServices::current();
                if (button == 1 && shell)
                    shell->openIotMall(true);
            },
            shellWindow(), true, false);
    } else if (type == QLatin1String("RIGHTS_INTERESTS_END")) {
        // The empty log line means nothing is logged when the box is shown.
        logoutWithBox(QString(), tr("您的付费权益已到期，即将恢复免费版，请重新登录"), tr("套餐到期提醒"), tr("重新登录"),
                      true, true);
    } else {
        return false;
    }
    return true;
}

// Last in the chain, so it returns nothing, and a type unknown here as well is ignored silently.
void MeettingController::serviceNotice(const QString& type, const QJsonObject& data)
{
    DataCenter* center = DataCenter::instance();
    // A missing member, or one that is not a string, gives an empty string, which is passed on
    // unchecked to the calls below.
    auto member = [&data](const char* key) { return data.value(QLatin1String(key)).toString(); };
    if (type == QLatin1String("UPDATE_ROLL_NOTICE")) {
        emit center->updateRollNotice();
    } else if (type == QLatin1String("UPDATE_APP")) {
        center->requestUpdateCheck();
    } else if (type == QLatin1String("PUSH_CLIENT_LOG")) {
        // One notice starts two uploads with the same dates, log id and account; they differ only
        // in the kind, MONTH here and OTHER in the next call.
        qvmSDKLog::instance()->uploadLogs(member("startDate"), member("endDate"), member("logId"), QStringLiteral("MONTH"),
                                          member("account"));
        qvmSDKLog::instance()->uploadLogs(member("startDate"), member("endDate"), member("logId"), QStringLiteral("OTHER"),
                                          member("account"));
    } else if (type == QLatin1String("MEETING_RECORDING_END")) {
        emit center->flushRecordList(member("meetingId"));
    } else if (type == QLatin1String("MEETING_TRANSCRIPTION_END")) {
        emit center->flushTransscription(member("meetingId"));
    }
}

/*
 * Sends the main window's requests to the service, turns the answers into settings, login state or
 * messages, and opens the order and mall pages. The requests share one HttpRequrest, made on first
 * use, and each carries a tag. Success and failure signals both end in handleHttpResponse, which
 * lets m_answers pick the handler registered for that tag. The answer to the login check decides
 * whether the session starts or the user returns to the login page. The two pages go through
 * useEmbeddedPage first, which chooses between a dialog and the default browser.
 */
#include "Main/MainWindow.h"

#include "ConfigFile.h"
#include "DataCenter.h"
#include "IM/NetworkStatusListener.h"
#include "Model/LoginInfoBean.h"
#include "Meet/Meet.h"
#include "platform/bridge/defBrowserWarning.h"
#include "platform/os/LaunchUrlStore.h"
#include "QsLog/Logger.h"
#include "Settings/CheckUpdates.h"
#include "Settings/DialogPay.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/RequestOptions.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/net/ServicePaths.h"
#include "Tools/report/LogRedactor.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/TipsWidgetSingle.h"
#include "translation/translateText.h"

#include <QJsonObject>
#include <QProcess>

// The main window's own server requests and the web pages it opens.

namespace {
// A tag sent with a request must be the one registered in declareAnswers, since the tag alone ties
// an answer to its handler.
const QString kUninstallUrlTag = QStringLiteral("GETURL");
const QString kLoginInfoTag = QStringLiteral("UPDATE_USER_LOGINFO");
const QString kUserSettingTag = QStringLiteral("USER_SETTING");
const QString kSysConfigTag = QStringLiteral("GETCONFIG");
const QString kCheckUpdateTag = QStringLiteral("CHECK_UPDATE");
const QString kOrderSourceId = QStringLiteral("100001");
const QSize kPageSize(1280, 800);

QJsonObject clientBody()
{
    return {{QStringLiteral("platform"), QStringLiteral("PC_WIN")},
            {QStringLiteral("version"), DataCenter::instance()->serverInfo.clientVersion}};
}
}

// Routes are declared together with the object's creation, so they exist before the first answer
// and are registered once per object. Requests must be sent through this method, not through
// m_request, which is null until the first call.
HttpRequrest* MainWindow::ensureRequest()
{
    if (!m_request) {
        m_request = new HttpRequrest(this);
        connect(m_request, &HttpRequrest::response, this, &MainWindow::handleHttpResponse);
        connect(m_request, &HttpRequrest::requestFail, this, &MainWindow::handleHttpResponse);
        declareAnswers();
    }
    return m_request;
}

bool MainWindow::hasLaunchUrl() { return LaunchUrlStore::hasLaunchUrl(); }

bool MainWindow::writeLaunchUrl(const QString& url) { return LaunchUrlStore::writeLaunchUrl(url); }

void MainWindow::requestUninstallUrl()
{
    ensureRequest()->post(ServiceAddress::api(ServicePaths::uninstallUrl), clientBody(), kUninstallUrlTag, true);
}

void MainWindow::requestUserSetting()
{
    ensureRequest()->post(ServiceAddress::api(ServicePaths::userSettingInfo), QJsonObject(), kUserSettingTag, true);
}

void MainWindow::requestLoginInfo()
{
    QVariantMap* options = RequestOptions().noFailureToast().failuresToOwner().release();
    ensureRequest()->post(ServiceAddress::api(ServicePaths::loginInfo), QJsonObject(), kLoginInfoTag, true, options);
}

// With open false it only closes the order page, if there is one. With open true and no address
// known yet, the page appears later, once onSysConfig has stored the address; after that the
// stored address is used without another request.
void MainWindow::requestSysConfig(bool open)
{
    if (!open) {
        if (m_orderPage)
            m_orderPage->close();
        return;
    }
    if (m_orderManageUrl.isEmpty())
        ensureRequest()->post(ServiceAddress::api(ServicePaths::sysConfig), QJsonObject(), kSysConfigTag, false);
    else
        openOrderManage();
}

void MainWindow::openIotMall(bool open)
{
    if (!open) {
        if (m_mallPage)
            m_mallPage->close();
        return;
    }
    const QString page = ServiceAddress::current().at(ServicePaths::planPage);
    const QString url = ServiceAddress::withToken(page, {}, DataCenter::instance()->accessToken());
    // An empty result means the address was refused, so no dialog and no browser may be started
    // with it.
    if (url.isEmpty()) {
        APP_LOG(LOG_ERROR, QStringLiteral("套餐页面地址不是https地址，不打开"));
        return;
    }
    if (useEmbeddedPage(url))
        openPage(m_mallPage, url, tr("套餐选择"));
}

void MainWindow::openOrderManage()
{
    if (m_orderManageUrl.isEmpty())
        return;
    // The address was built with the access token, so it is redacted before it reaches the log.
    APP_LOG(LOG_DEBUG, QStringLiteral("订单管理页面:") + LogRedactor::redactUrl(m_orderManageUrl));
    if (useEmbeddedPage(m_orderManageUrl))
        openPage(m_orderPage, m_orderManageUrl, tr("订单管理"));
}

// The page is taken by reference so that a new dialog lands in the caller's own member. The url
// counts only when a dialog is created: one that still exists keeps its content and merely gets
// the title and is shown again.
void MainWindow::openPage(QPointer<DialogPay>& page, const QString& url, const QString& title)
{
    // Closing the dialog destroys it (its own close handling); the QPointer then forgets it.
    if (!page)
        page = new DialogPay(url, kPageSize.width(), kPageSize.height(), this);
    page->setTitle(title);
    page->show();
}

// True tells the caller to open its own dialog. False means the matter is already settled here, by
// a warning or by starting the browser, so the caller must open nothing.
bool MainWindow::useEmbeddedPage(const QString& url)
{
    if (!Utils::isPreWindows10())
        return true;
    QString browser;
    bool isInternetExplorer = false;
    const bool found = Utils::defaultBrowserPath(browser, isInternetExplorer);
    const bool english = DataCenter::instance()->isEnglish();
    const QString title = english ? QStringLiteral("Browser Not Supported") : QStringLiteral("浏览器不支持");
    const QString button = english ? QStringLiteral("I see") : QStringLiteral("我知道了");
    if (!found) {
        defBrowserWarning warning(title,
                                  english ? QStringLiteral("No default browser detected. Please install Google Chrome or Microsoft Edge, set it as your default browser, and try again")
                                          : QStringLiteral("未检测到默认浏览器，请安装 Chrome 或 Edge 并设置为默认浏览器后重试"),
                                  button);
        warning.exec();
    } else if (isInternetExplorer) {
        defBrowserWarning warning(title,
                                  english ? QStringLiteral("This system does not support Internet Explorer. Please install Google Chrome or Microsoft Edge, set it as your default browser, and try again")
                                          : QStringLiteral("当前系统不支持使用 IE 浏览器，请安装 Chrome 或 Edge 并设置为默认浏览器后重试"),
                                  button);
        warning.exec();
    } else {
        // The address travels as one element of an argument list, with no shell in between, so an
        // "&" in its query does not split it. The browser runs detached and outlives this program.
        QProcess::startDetached(browser, {url});
    }
    return false;
}

void MainWindow::declareAnswers()
{
    // The window tells no failure in a box of its own; a failed request other than the passive check
    // brings the window up.
    m_answers.on(kLoginInfoTag, [this](const HttpAnswer& a) { onPassiveCheckAnswer(a.json()); })
        .logsFailure()
        .shows(AnswerRoutes::Nothing)
        .onFailure([this](const HttpAnswer& a) { onPassiveCheckFailed(a.code()); });
    // These requests share one failure treatment, applied in the loop below; a further request of
    // this kind needs just one more entry here.
    const QList<QPair<QString, AnswerRoutes::Handler>> others{
        {kUserSettingTag, [this](const HttpAnswer& a) { onUserSettings(a.json()); }},
        {kUninstallUrlTag, [this](const HttpAnswer& a) { onUninstallUrl(a.raw()); }},
        {kSysConfigTag, [this](const HttpAnswer& a) { onSysConfig(a.json()); }},
        {kCheckUpdateTag, [](const HttpAnswer& a) { CheckUpdates::check(a.json(), true); }},
    };
    for (const auto& route : others)
        m_answers.on(route.first, route.second).logsFailure().shows(AnswerRoutes::Nothing).onFailure([this](const HttpAnswer&) { show(); });
}

void MainWindow::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options)
{
    m_answers.dispatch(code, body, tag, options);
}

// A field missing from the answer reads as false, so an empty object switches all four settings
// off and settingsReady is still emitted.
void MainWindow::onUserSettings(const QJsonObject& answer)
{
    ConfigFile* config = ConfigFile::instance();
    config->setBoolValue(QStringLiteral("Meeting/enterMeet_stopAudio"), answer.value(QStringLiteral("isJoinMeetingStartMicrophone")).toBool());
    config->setBoolValue(QStringLiteral("Meeting/enterMeet_openCamera"), answer.value(QStringLiteral("isJoinMeetingStartCamera")).toBool());
    config->setBoolValue(QStringLiteral("Meeting/msgCodeInvite"), answer.value(QStringLiteral("isAcceptSmsInvite")).toBool());
    config->setBoolValue(QStringLiteral("Meeting/smart_record"), answer.value(QStringLiteral("isAutoRecord")).toBool());
    emit settingsReady();
}

void MainWindow::onUninstallUrl(const QByteArray& body)
{
    const QString url = QString::fromUtf8(body);
    APP_LOG(LOG_INFO, QStringLiteral("GETURL:%1").arg(url));
    if (url.isEmpty() || !url.startsWith(QLatin1String("https://")))
        return;
    if (writeLaunchUrl(url))
        APP_LOG(LOG_INFO, QStringLiteral("URL写入注册表:%1").arg(url));
    else
        APP_LOG(LOG_ERROR, QStringLiteral("URL写入注册表失败"));
}

// Three outcomes: 401 and 402 are left alone, -1 counts as a lost network and leads to the box
// below, and any other code, say 500, logs the user out with a reason.
void MainWindow::onPassiveCheckFailed(int code)
{
    DataCenter* center = DataCenter::instance();
    if (code == 401 || code == 402) {
        // The request layer logs the refused session out and tells the user in the service's words (an
        // expired or unknown token is not a sign-in elsewhere); a second logout here would only replace
        // them with the kick-out text.
        APP_LOG(LOG_INFO, QStringLiteral("被动登录获取用户信息异常 code=%1, left to the request layer").arg(code));
        return;
    }
    if (code != -1) {
        center->logoutWithReason(QStringLiteral("被动登录获取用户信息异常"));
        return;
    }
    center->appLogoutCommon([] {
        APP_LOG(LOG_INFO, QStringLiteral("被动登录获取用户信息网络异常，提示重新登录弹窗"));
        // The user is signed out and the window is hidden: closing the box must lead somewhere.
        TipsWidgetSingle::instance()->showKeyedTips(
            QStringLiteral("expire"), QString(),
            translateText(QStringLiteral("检测到当前网络连接不可用，登录状态校验中断。为保证账户安全，请确保网络通畅后重新登录。")),
            translateText(QStringLiteral("重新登录")), QString(), [](int) { DataCenter::instance()->showLoginWindow(); },
            nullptr, false, false);
    });
}

// Status 2 also changes what closing the window does: closeEvent hides it only for status 1, so
// from here a close ends the program. The user record is emptied in place, not deleted, before the
// login page appears.
void MainWindow::dropUncheckedLogin()
{
    DataCenter* center = DataCenter::instance();
    center->setLoginStatus(2);
    if (center->userInfo)
        center->userInfo->clear();
    center->showLoginWindow();
}

void MainWindow::onPassiveCheckAnswer(const QJsonObject& answer)
{
    DataCenter* center = DataCenter::instance();
    // The answer is parsed into a temporary first, so one without a token leaves the stored user
    // untouched until the box is answered.
    LoginInfoBean fresh;
    fresh.fromJson(answer);
    if (fresh.accessToken.isEmpty()) {
        TipsWidgetSingle::instance()->showTipsWithCallback(
            translateText(QStringLiteral("登录信息解析失败")), translateText(QStringLiteral("登录失败")),
            translateText(QStringLiteral("确认")), QString(), [this](int) { dropUncheckedLogin(); }, this, true, false);
        return;
    }
    // A logout while the check was under way has the last word.
    if (!center->hasUserRecord())
        return;
    // The warning does not stop the sign-in; the session still starts below.
    if (!fresh.lockWarn.isEmpty())
        TipsWidgetSingle::instance()->showTips(QString(), fresh.lockWarn, translateText(QStringLiteral("确认")), this);
    center->userInfo->fromJson(answer);
    // Has to follow fromJson, which could set the flag from the answer, and precede the save, so
    // that the cleared value is the one kept.
    center->userInfo->changePassword = false;
    center->saveLoginInfo();
    center->startSession({}, false);
}

void MainWindow::onSysConfig(const QJsonObject& answer)
{
    // A missing "iotMallUrl" yields an empty object and so an empty string, not an error.
    const QString base = answer.value(QStringLiteral("iotMallUrl")).toObject().value(QStringLiteral("orderManageUrl")).toString();
    const QString url = ServiceAddress::withToken(base, {{QStringLiteral("sourceid"), kOrderSourceId}},
                                                  DataCenter::instance()->accessToken());
    if (url.isEmpty()) {
        APP_LOG(LOG_ERROR, QStringLiteral("订单管理地址不是https地址，不打开:%1").arg(LogRedactor::redactUrl(base)));
        return;
    }
    // Stored before the call, because openOrderManage reads the member and returns at once when it
    // is empty.
    m_orderManageUrl = url;
    openOrderManage();
}

// Runs the update check whenever a connected status arrives, so each reconnection repeats it,
// unless the optional update was ignored or a download window already exists.
void MainWindow::onNetStausChanged(NetStatus status)
{
    const DataCenter* center = DataCenter::instance();
    if (status != NetConnected || center->serverInfo.optionalUpdateIgnored || !center->downloadWindow.isNull())
        return;
    ensureRequest()->post(ServiceAddress::api(ServicePaths::clientUpdate), clientBody(), kCheckUpdateTag, true,
                          RequestOptions().noFailureToast().release());
}

/*
 * Drives the IM SDK through one shared object. The constructor prepares paths and logging and
 * makes the experimental calls; login() then initialises the SDK with the user's app id and signs
 * in. Answers arrive on the SDK's thread, so the handlers touch only atomics, logs and their own
 * callback there and queue the retry bookkeeping to the GUI thread. A login, join or quit owns a
 * Callback that deletes itself once answered, whereas logout uses the object itself as its
 * callback. joinGroup() remembers the group that quitGroup() leaves when it is given no id.
 */
#include "IM/ImSDK.h"

#include "AppDataLocation.h"
#include "DataCenter.h"
#include "IM/Callback.h"
#include "IM/LogListener.h"
#include "IM/MeetingControllerListener.h"
#include "IM/NetworkStatusListener.h"
#include "IM/ValueCallback.h"
#include "InstallationSettings.h"
#include "Model/LoginInfoBean.h"
#include "PrivateFiles.h"
#include "QsLog/Logger.h"
#include "QsLog/qvmSDKLog.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>
#include <QRegularExpression>
#include <QTimer>

namespace {
const QString kDefaultDbKey = QStringLiteral("k7qm2xv9rt4pwn8ja3hc6fz1bd5se0yu");

// The length is passed along, so the conversion does not depend on a terminating zero.
QString fromSdk(const V2TIMString& s) { return QString::fromUtf8(s.CString(), int(s.Size())); }
// Suits ids, keys and similar plain text only: a character outside Latin-1 does not survive
// toLatin1(). Paths go through utf8() instead.
V2TIMString latin1(const QString& s)
{
    const QByteArray bytes = s.toLatin1();
    return V2TIMString(bytes.constData(), size_t(bytes.size()));
}
V2TIMString utf8(const QString& s)
{
    const QByteArray bytes = s.toUtf8();
    return V2TIMString(bytes.constData(), size_t(bytes.size()));
}
}

// The object is created on first use and held by a plain pointer, so the end of the program does
// not run its destructor by itself. The first call therefore also makes the constructor's SDK
// calls.
ImSDK* ImSDK::instance()
{
    static ImSDK* sdk = new ImSDK;
    return sdk;
}

QString ImSDK::databaseKey()
{
    const QString configured = InstallationSettings::instance()->value(QStringLiteral("im/db_key"), kDefaultDbKey);
    // The pattern is anchored at both ends, so the whole value has to fit: 31 characters, or 32
    // with one capital letter, lead to the default key.
    static const QRegularExpression shape(QStringLiteral("^[a-z0-9]{32}$"));
    if (shape.match(configured).hasMatch())
        return configured;
    APP_LOG(LOG_WARN, QStringLiteral("IM SDK: the installation's im/db_key is not 32 lower-case letters and digits; the default key is used"));
    return kDefaultDbKey;
}

ImSDK::ImSDK()
{
    logListener = std::make_unique<LogListener>();
    const QString data = appDataLocation();
    // Data folders can contain a user name with any characters, so the paths are passed as UTF-8
    // and not as Latin-1.
    sdkConfig.initPath = utf8(data + QStringLiteral("/com_tencent_imsdk_data"));
    sdkConfig.logPath = utf8(data + QStringLiteral("/com_tencent_imsdk_log"));
    // Made here, user-only, before the IM SDK makes them with the umask's modes.
    PrivateFiles::makeFolder(data + QStringLiteral("/com_tencent_imsdk_data"));
    PrivateFiles::makeFolder(data + QStringLiteral("/com_tencent_imsdk_log"));
    sdkConfig.logLevel = V2TIM_LOG_INFO;
    // The configuration holds a bare pointer; the member logListener keeps ownership and has to
    // outlive the SDK's use of it.
    sdkConfig.logListener = logListener.get();

    // The object is the callback of its logout calls; the handlers only log and never change.
    setHandlers(
        [this] {
            APP_LOG(LOG_INFO, QStringLiteral("logout success"));
            APP_LOG(LOG_INFO, QStringLiteral("sdk logger:IM SDK =====》登出 成功"));
            qvmSDKLog::write(QStringLiteral("[IM][ImSDK][LogoutCallback][CALLBACK]登出 成功"));
            // Emitted after a failure as well, because logoutAndWait() waits for an answer of
            // either kind and not for success.
            emit logoutFinished();
        },
        [this](int code, const V2TIMString& desc) {
            const QString text = fromSdk(desc);
            APP_LOG(LOG_ERROR, QStringLiteral("logout failure, code:%1, desc:%2").arg(code).arg(text));
            APP_LOG(LOG_INFO, QStringLiteral("sdk logger:IM SDK =====》登出 失败 code:%1, desc:%2").arg(code).arg(text));
            qvmSDKLog::write(QStringLiteral("I[IM][ImSDK][LogoutCallback][CALLBACK]登出 失败 code:%1, desc:%2").arg(code).arg(text));
            emit logoutFinished();
        });

    DataCenter* center = DataCenter::instance();
    if (center->proxyEnabled) {
        const QNetworkProxy& proxy = center->appProxy;
        // An HTTP proxy is reported as 1 and every other proxy type as 2. The block is skipped
        // while the proxy is off, so the SDK then gets no proxy call at all.
        const QJsonObject info{{QStringLiteral("proxyType"), proxy.type() == QNetworkProxy::HttpProxy ? 1 : 2},
                               {QStringLiteral("proxyHost"), proxy.hostName()},
                               {QStringLiteral("proxyPort"), int(proxy.port())},
                               {QStringLiteral("proxyUsername"), proxy.user()},
                               {QStringLiteral("proxyPassword"), proxy.password()}};
        const V2TIMString param = latin1(QString::fromUtf8(QJsonDocument(info).toJson()));
        callExperimental("setProxyInfo", &param, QStringLiteral("set proxy"), QStringLiteral("IM SDK set proxy success"),
                         QStringLiteral("IM SDK set proxy failed"));
    }
    // databaseKey() returns only lower-case letters and digits, so the key can be put into the
    // JSON text without escaping. This call and its neighbours run in the constructor and so come
    // before the InitSDK() in login().
    const V2TIMString encrypt = latin1(QStringLiteral("{\"encryptType\" : 4, \"encryptKey\" : \"%1\"}").arg(databaseKey()));
    callExperimental("setDatabaseEncryptInfo", &encrypt, QStringLiteral("set data encrypt"),
                     QStringLiteral("IM SDK set data encrypt success"), QStringLiteral("IM SDK set data encrypt failed"));
    const bool ipv6Prior = true;
    callExperimental("setIPv6Prior", &ipv6Prior, QStringLiteral("set ipv6"), QStringLiteral("IM SDK set ipv6 success"),
                     QStringLiteral("IM SDK set ipv6 failed"));
}

ImSDK::~ImSDK()
{
    // The destructor's body runs before the members are destroyed, so the SDK is shut down while
    // the log listener and the experimental callbacks it was given still exist.
    listenersAdded = false;
    V2TIMManager::GetInstance()->UnInitSDK();
}

// Makes one experimental call and logs its outcome. The texts are captured by value because the
// answer may come after this method has returned.
void ImSDK::callExperimental(const char* api, const void* param, const QString& what, const QString& okLog,
                             const QString& failLog)
{
    auto callback = std::make_unique<ValueCallback<V2TIMBaseObject>>();
    callback->setHandlers(
        [what, okLog](const V2TIMBaseObject&) {
            APP_LOG(LOG_INFO, QStringLiteral("IM SDK %1 success!").arg(what));
            qvmSDKLog::write(QStringLiteral("[IM][ImSDK][CallExperimentalAPI][CALLBACK]") + okLog);
        },
        [what, failLog](int code, const V2TIMString& desc) {
            APP_LOG(LOG_ERROR, QStringLiteral("IM SDK %1 failed! code: %2.message: %3").arg(what).arg(code).arg(fromSdk(desc)));
            qvmSDKLog::write(QStringLiteral("[IM][ImSDK][CallExperimentalAPI][CALLBACK]") + failLog);
        });
    V2TIMManager::GetInstance()->CallExperimentalAPI(V2TIMString(api), param, callback.get());
    // Moving the unique_ptr into the vector, or a later growth of the vector, leaves the callback
    // at the same address, so the pointer already given to the SDK stays valid.
    experimentalCallbacks.push_back(std::move(callback));
}

ImSDK::Identity ImSDK::identityOf(const LoginInfoBean& record)
{
    Identity identity;
    bool ok = false;
    // The whole text has to be a number: "1400" gives 1400, while "14x", "-5" and an empty text
    // give 0.
    const uint appId = record.imAppId.toUInt(&ok, 10);
    identity.sdkAppId = ok ? appId : 0;
    identity.userId = (record.imUserId.isEmpty() ? record.userId : record.imUserId).toLatin1();
    identity.userSig = record.imUserSig.toLatin1();
    return identity;
}

void ImSDK::login(const Identity& identity)
{
    // Both texts are passed with their sizes, and the other overload does the work, so a first
    // login and a retry follow the same path.
    login(identity.sdkAppId, V2TIMString(identity.userId.constData(), size_t(identity.userId.size())),
          V2TIMString(identity.userSig.constData(), size_t(identity.userSig.size())));
}

void ImSDK::login(quint32 sdkAppId, V2TIMString userID, V2TIMString userSig)
{
    V2TIMManager* manager = V2TIMManager::GetInstance();
    APP_LOG(LOG_DEBUG, QStringLiteral("IM login, appId: %1, userID: %2").arg(sdkAppId).arg(fromSdk(userID)));
    APP_LOG(LOG_INFO, QStringLiteral("sdk logger:IM SDK =====》登录 发起"));

    qvmSDKLog::write(QStringLiteral("[IM][ImSDK][InitSDK][START]初始化 SDK"));
    // The app id comes from the user record and is not known in the constructor, so initialisation
    // happens here, on each login, with the configuration prepared there. It precedes the version
    // and status queries below.
    manager->InitSDK(sdkAppId, sdkConfig);
    qvmSDKLog::write(QStringLiteral("[IM][ImSDK][InitSDK][END]"));

    APP_LOG(LOG_DEBUG, QStringLiteral("IMSDK Version: %1").arg(fromSdk(manager->GetVersion())));

    qvmSDKLog::write(QStringLiteral("[IM][ImSDK][GetLoginStatus][START]获取登录状态"));
    const int status = manager->GetLoginStatus();
    qvmSDKLog::write(QStringLiteral("[IM][ImSDK][GetLoginStatus][END]"));
    // A second login while one is active or under way ends here, before a Callback is created, so
    // nothing has to be released and no handler will run for it.
    if (status == V2TIM_STATUS_LOGINED || status == V2TIM_STATUS_LOGINING) {
        APP_LOG(LOG_ERROR, QStringLiteral("请勿重复登录 loginstatus: %1").arg(status));
        return;
    }

    // Each login keeps its own handlers, so a logout issued meanwhile cannot take over its result.
    auto* callback = new Callback; // released by whichever handler runs
    callback->setHandlers(
        [this, callback] {
            // Written on the SDK's thread and read through isLoggedIn() from others, hence the
            // atomic. loginRetries is a plain int and is therefore reset by a queued call on the
            // GUI thread.
            loggedIn = true;
            APP_LOG(LOG_INFO, QStringLiteral("ImSDK logIn success"));
            APP_LOG(LOG_INFO, QStringLiteral("sdk logger:IM SDK =====》登录 成功"));
            qvmSDKLog::write(QStringLiteral("[IM][ImSDK][LogIn][CALLBACK]登录 成功"));
            qvmSDKLog::write(QStringLiteral("[IM][ImSDK][GetLoginUser][START]获取登录用户"));
            V2TIMManager::GetInstance()->GetLoginUser();
            qvmSDKLog::write(QStringLiteral("[IM][ImSDK][GetLoginUser][END]"));
            QMetaObject::invokeMethod(this, [this] { loginRetries = 0; }, Qt::QueuedConnection);
            // This destroys the stored handlers, including the one being run. That works because
            // Callback::OnSuccess() runs a copy, whose captures stay alive until it returns.
            delete callback;
        },
        [this, callback](int code, const V2TIMString& desc) {
            loggedIn = false;
            const QString text = fromSdk(desc);
            APP_LOG(LOG_ERROR, QStringLiteral("login failure, code:%1, desc:%2").arg(code).arg(text));
            APP_LOG(LOG_INFO, QStringLiteral("sdk logger: IM SDK =====》登录 失败 code:%1, desc:%2").arg(code).arg(text));
            qvmSDKLog::write(QStringLiteral("[IM][ImSDK][LogIn][CALLBACK]登录 失败 code:%1, desc:%2").arg(code).arg(text));
            // The session belongs to the GUI thread: the code is stored and the retry decided there.
            QMetaObject::invokeMethod(this, [this, code] { loginFailed(code); }, Qt::QueuedConnection);
            delete callback;
        });
    qvmSDKLog::write(QStringLiteral("[IM][ImSDK][Login][START]登录"));
    manager->Login(userID, userSig, callback);
    qvmSDKLog::write(QStringLiteral("[IM][ImSDK][Login][END]"));
}

// Runs on the GUI thread after each failed login and allows one retry. The first failure finds
// loginRetries at 0, sets it to 1 and logs in again; if that fails too, the 1 stops the chain. A
// successful login sets the counter back to 0.
void ImSDK::loginFailed(int code)
{
    DataCenter* center = DataCenter::instance();
    // The code is stored before the checks, so it is recorded even when no retry follows. There is
    // none during a logout, which a new login would undo, nor without a user record to take the
    // identity from.
    center->imLoginErrorCode = code;
    if (center->logoutInProgress == 1 || loginRetries != 0 || !center->userInfo)
        return;
    loginRetries = 1;
    // The same identity rule as the first login.
    login(identityOf(*center->userInfo));
}

void ImSDK::logout()
{
    qvmSDKLog::write(QStringLiteral("[IM][ImSDK][Logout][START]登出"));
    // The object is its own callback here, so it has to stay alive until the answer comes. It must
    // not be deleted by its handlers as the login and group callbacks are.
    V2TIMManager::GetInstance()->Logout(this);
    qvmSDKLog::write(QStringLiteral("[IM][ImSDK][Logout][END]"));
    APP_LOG(LOG_INFO, QStringLiteral("sdk logger:IM SDK =====》登出 发起"));
}

// Turns the asynchronous logout into a bounded wait. The connection is made before logout() is
// called, so even an immediate answer is caught. The loop is also the receiver, so an answer that
// comes after the return finds no connection and cannot write to the local flag.
bool ImSDK::logoutAndWait(int limitMs)
{
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    bool finished = false;
    // Queued: the answer comes on the SDK's thread, possibly before exec() starts.
    connect(this, &ImSDK::logoutFinished, &loop, [&finished, &loop] {
        finished = true;
        loop.quit();
    }, Qt::QueuedConnection);
    // A timeout only ends the loop and leaves `finished` false, which is how the result tells the
    // two endings apart.
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Started before logout(), so the time spent issuing the call counts towards the limit. A
    // negative limit becomes 0, and the timer then fires as soon as the loop handles it.
    limit.start(qMax(0, limitMs));
    logout();
    // Clicks and keys are held back during the wait, so the user cannot start something new in the
    // middle of a logout; timers and queued calls still run.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!finished)
        APP_LOG(LOG_WARN, QStringLiteral("IM logout not finished within %1 ms").arg(limitMs));
    return finished;
}

void ImSDK::addMessageListener()
{
    // Repeated calls, for example after a second login, would otherwise register the same
    // listeners again. The flag is a plain bool, which relies on calls from the GUI thread only.
    if (listenersAdded)
        return;
    qvmSDKLog::write(QStringLiteral(
        "[IM][ImSDK][AddAdvancedMsgListener][START]添加高级消息的事件监听器:AdvancedMsgListener MeetingControllerListener"));
    static MeetingControllerListener* messageListener = new MeetingControllerListener; // registered for good
    V2TIMManager::GetInstance()->GetMessageManager()->AddAdvancedMsgListener(messageListener);
    qvmSDKLog::write(QStringLiteral("[IM][ImSDK][AddAdvancedMsgListener][END]"));
    qvmSDKLog::write(QStringLiteral("[IM][ImSDK][AddSDKListener][START]添加网络状态监听器"));
    V2TIMManager::GetInstance()->AddSDKListener(NetworkStatusListener::instance());
    qvmSDKLog::write(QStringLiteral("[IM][ImSDK][AddSDKListener][END]"));
    listenersAdded = true;
}

// Remembers the group at once, before the SDK has answered, so that quitGroup() can leave it
// without an id even if the answer is still pending. Handlers capture the id by value and never
// read groupId, which belongs to the GUI thread. A failed join is tried once more, so there are at
// most two attempts.
void ImSDK::joinGroup(const QString& id)
{
    groupId = id;
    auto* first = new Callback; // released by whichever of its handlers runs
    first->setHandlers(
        [id, first] {
            APP_LOG(LOG_INFO, QStringLiteral("joinGroup success. id=%1.").arg(id));
            delete first;
        },
        [id, first](int code, const V2TIMString& desc) {
            // Being a member already is the state the caller wanted, so this error counts as
            // success and starts no second attempt.
            if (code == V2TIM_ERR_ALREADY_GROUP_MEMBER) {
                APP_LOG(LOG_INFO, QStringLiteral("joinGroup success. already in group. id=%1.").arg(id));
                delete first;
                return;
            }
            APP_LOG(LOG_ERROR, QStringLiteral("joinGroup failed. id=%1. errorcode=%2. errormsg=%3").arg(id).arg(code).arg(fromSdk(desc)));
            // The retry gets a callback of its own because the first one is deleted at the end of
            // this handler. Its error handler only logs, which ends the chain.
            auto* second = new Callback;
            second->setHandlers(
                [id, second] {
                    APP_LOG(LOG_INFO, QStringLiteral("joinGroup success again. id=%1.").arg(id));
                    delete second;
                },
                [id, second](int code, const V2TIMString& desc) {
                    APP_LOG(LOG_ERROR, QStringLiteral("joinGroup failed again. id=%1. errorcode=%2. errormsg=%3")
                                           .arg(id).arg(code).arg(fromSdk(desc)));
                    delete second;
                });
            qvmSDKLog::write(QStringLiteral("[IM][ImSDK][JoinGroup][START]") + id);
            // Issued straight from the error handler, on the SDK's thread, without going through
            // joinGroup(), so groupId is not written here.
            V2TIMManager::GetInstance()->JoinGroup(latin1(id), V2TIMString(), second);
            qvmSDKLog::write(QStringLiteral("[IM][ImSDK][JoinGroup][END]"));
            delete first;
        });
    qvmSDKLog::write(QStringLiteral("[IM][ImSDK][JoinGroup][START]") + id);
    V2TIMManager::GetInstance()->JoinGroup(latin1(id), V2TIMString(), first);
    qvmSDKLog::write(QStringLiteral("[IM][ImSDK][JoinGroup][END]"));
}

void ImSDK::quitGroup(const QString& id)
{
    // An empty id means the group joined last. With groupId "g1", quitGroup("") leaves "g1" and
    // empties groupId, so a second quitGroup("") finds no target and returns. The copy is needed
    // because the handlers use the id after groupId has been cleared.
    const QString target = id.isEmpty() ? groupId : id;
    if (target.isEmpty())
        return;
    auto* callback = new Callback;
    callback->setHandlers(
        [target, callback] {
            APP_LOG(LOG_INFO, QStringLiteral("quitGroup success. id=%1.").arg(target));
            delete callback;
        },
        [target, callback](int code, const V2TIMString& desc) {
            APP_LOG(LOG_ERROR, QStringLiteral("quitGroup failed. id=%1. errorcode=%2. errormsg=%3").arg(target).arg(code).arg(fromSdk(desc)));
            delete callback;
        });
    qvmSDKLog::write(QStringLiteral("[IM][ImSDK][QuitGroup][START]") + target);
    V2TIMManager::GetInstance()->QuitGroup(latin1(target), callback);
    qvmSDKLog::write(QStringLiteral("[IM][ImSDK][QuitGroup][END]"));
    groupId.clear();
}

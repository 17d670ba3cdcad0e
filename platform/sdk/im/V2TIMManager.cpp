// The IM SDK stand-in: one callback thread, results after the call returned, and, for the running
// program, login, groups and notices at the local service's IM paths with a long poll.
#include "ImDispatcher.h"
#include "ImServiceClient.h"
#include "V2TIMControl.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <algorithm>
#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include <pthread.h>

namespace {

// Pointer and length are both passed, so a zero byte inside the text doesn't cut it short.
std::string str(const V2TIMString& s) { return std::string(s.CString(), s.Size()); }
QString qstr(const V2TIMString& s) { return QString::fromUtf8(s.CString(), int(s.Size())); }
V2TIMString v2(const QString& s)
{
    const QByteArray b = s.toUtf8();
    return V2TIMString(b.constData(), size_t(b.size()));
}
V2TIMString v2(const std::string& s) { return V2TIMString(s.data(), s.size()); }

const char* const kVersion = "7.9.5666-standin";

// One object serves both SDK interfaces and the test control. Callbacks and listeners run on the
// thread of m_sdk; m_poller runs the long poll and passes what it hears to m_sdk. m_mutex guards
// the plain fields and is released before a callback, a listener or a transfer runs. m_pollMutex
// is held while the poller is joined, and the poller itself takes m_mutex, so startPolling() and
// stopPolling() must never be called with m_mutex held.
class Manager final : public V2TIMManager, public V2TIMMessageManager
{
public:
    Manager();
    ~Manager() override;

    // V2TIMManager
    void AddSDKListener(V2TIMSDKListener* listener) override;
    void RemoveSDKListener(V2TIMSDKListener* listener) override;
    bool InitSDK(uint32_t sdkAppID, const V2TIMSDKConfig& config) override;
    void UnInitSDK() override;
    V2TIMString GetVersion() override;
    void Login(const V2TIMString& userID, const V2TIMString& userSig, V2TIMCallback* callback) override;
    void Logout(V2TIMCallback* callback) override;
    V2TIMString GetLoginUser() override;
    int GetLoginStatus() override;
    void JoinGroup(const V2TIMString& groupID, const V2TIMString& message, V2TIMCallback* callback) override;
    void QuitGroup(const V2TIMString& groupID, V2TIMCallback* callback) override;
    void CallExperimentalAPI(const V2TIMString& api, const void* param,
                             V2TIMValueCallback<V2TIMBaseObject>* callback) override;
    V2TIMMessageManager* GetMessageManager() override { return this; }

    // V2TIMMessageManager
    void AddAdvancedMsgListener(V2TIMAdvancedMsgListener* listener) override;
    void RemoveAdvancedMsgListener(V2TIMAdvancedMsgListener* listener) override;

    // Control
    void record(std::string function, std::vector<std::string> arguments);
    std::vector<V2TIMRecordedCall> calls();
    void clearCalls();
    void setObserver(std::function<void(const V2TIMRecordedCall&)> observer);
    void reset();
    void script(const std::string& function, const V2TIMScriptedResult& result);
    void setService(const std::string& baseUrl, const std::string& caFile);
    void setPollTiming(int waitMs, int retryMs);
    void injectMessage(const V2TIMInjectedMessage& message);
    void injectConnection(V2TIMConnectionEvent event, int code, const std::string& text);
    void injectLog(int level, const std::string& text);
    bool waitIdle(int timeoutMs, int horizonMs) { return m_sdk.waitIdle(timeoutMs, horizonMs); }
    bool polling() const { return m_pollRunning.load(); }

private:
    // Takes the next scripted result of `function`, when there is one.
    bool takeScript(const std::string& function, V2TIMScriptedResult* result);
    std::shared_ptr<ImServiceClient> service();
    void finish(V2TIMCallback* callback, int code, const std::string& desc, int delayMs, const ImDispatcher::Gate& gate);
    // Joining and quitting a group: recorded, scripted or sent to the service's group path on the SDK thread.
    void groupCall(const char* function, std::vector<std::string> arguments, const QString& path,
                   const V2TIMString& groupID, V2TIMCallback* callback);
    void sdkLog(int level, const QString& text);
    void emitConnection(V2TIMConnectionEvent event, int code = 0, const QString& text = QString());
    void deliver(const V2TIMInjectedMessage& message);
    void startPolling();
    void stopPolling();
    void pollLoop(uint64_t generation);

    ImDispatcher m_sdk;

    std::mutex m_mutex;
    std::vector<V2TIMRecordedCall> m_calls;
    std::function<void(const V2TIMRecordedCall&)> m_observer;
    // One queue per function name; the name must match the text passed to takeScript() exactly.
    std::map<std::string, std::deque<V2TIMScriptedResult>> m_scripts;
    std::vector<V2TIMSDKListener*> m_sdkListeners;
    std::vector<V2TIMAdvancedMsgListener*> m_msgListeners;
    V2TIMLogListener* m_logListener = nullptr;
    int m_logLevel = V2TIM_LOG_INFO;
    bool m_initialized = false;
    uint32_t m_appId = 0;
    std::string m_loginUser;
    // Both this and m_loginUser are set only by a successful login and are read again by
    // pollLoop().
    std::string m_userSig;   // kept for a new session after the service forgot the old one
    // Set only by a login that the service answered; a scripted login leaves it as it was.
    QString m_session;
    // While this base is not empty, the two override values replace the two installation values as
    // a pair.
    QString m_overrideBase;
    QString m_overrideCa;
    QString m_installBase;
    QString m_installCa;
    int m_pollWaitMs = 20000;
    int m_retryMs = 2000;
    // Atomic so that GetLoginStatus() and groupCall() can read it without m_mutex.
    std::atomic<int> m_status{V2TIM_STATUS_LOGOUT};

    std::thread m_poller;
    // Also handed to libcurl as the abort flag of the poll's transfers, so setting it cuts a
    // waiting poll short.
    std::atomic<bool> m_pollStop{false};
    std::atomic<bool> m_pollRunning{false};
    uint64_t m_pollGeneration = 0;
    std::mutex m_pollMutex; // serialises start and stop of the poller
};

Manager& manager()
{
    static Manager* m = new Manager; // lives until the process ends, like the real SDK
    return *m;
}

Manager::Manager() = default;

// The thread must be joined first, because destroying a joinable std::thread terminates the
// process.
Manager::~Manager() { stopPolling(); }

// Stores the call, then tells the observer. The observer is copied out and run after the lock is
// released, so it may itself call calls() or an SDK method, which take the same non-recursive
// mutex.
void Manager::record(std::string function, std::vector<std::string> arguments)
{
    V2TIMRecordedCall call{std::move(function), std::move(arguments)};
    std::function<void(const V2TIMRecordedCall&)> observer;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back(call);
        observer = m_observer;
    }
    if (observer)
        observer(call);
}

std::vector<V2TIMRecordedCall> Manager::calls()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls;
}

void Manager::clearCalls()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.clear();
}

void Manager::setObserver(std::function<void(const V2TIMRecordedCall&)> observer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_observer = std::move(observer);
}

// The order matters: the poller is stopped first so that it can post nothing more, then work that
// is due gets up to 2 s to finish, and what is left, such as a scripted result with a long delay,
// is dropped. Only then are the fields cleared. The app ID, the observer and the addresses read at
// InitSDK stay. Called from a callback it would wait the full 2 s, since that callback counts as
// running.
void Manager::reset()
{
    stopPolling();
    m_sdk.waitIdle(2000, 0);
    m_sdk.clear();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.clear();
    m_scripts.clear();
    m_loginUser.clear();
    m_userSig.clear();
    m_session.clear();
    m_overrideBase.clear();
    m_overrideCa.clear();
    m_pollWaitMs = 20000;
    m_retryMs = 2000;
    m_status = V2TIM_STATUS_LOGOUT;
}

void Manager::script(const std::string& function, const V2TIMScriptedResult& result)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_scripts[function].push_back(result);
}

// Removes the script it returns, so each one serves a single call. When there is none, *result is
// left untouched; CallExperimentalAPI() relies on that to keep its default code 0.
bool Manager::takeScript(const std::string& function, V2TIMScriptedResult* result)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_scripts.find(function);
    if (it == m_scripts.end() || it->second.empty())
        return false;
    *result = it->second.front();
    it->second.pop_front();
    return true;
}

void Manager::setService(const std::string& baseUrl, const std::string& caFile)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_overrideBase = QString::fromStdString(baseUrl);
    m_overrideCa = QString::fromStdString(caFile);
}

void Manager::setPollTiming(int waitMs, int retryMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // At least 1 ms each; with a retry pause of 0 the poll loop would spin while the service is
    // down.
    m_pollWaitMs = std::max(1, waitMs);
    m_retryMs = std::max(1, retryMs);
}

// Makes a new client from the current settings, so a changed address applies from the next request
// that asks for one, while a request under way keeps its own. An override base without an override
// CA means no extra CA at all: the installation's is not mixed in.
std::shared_ptr<ImServiceClient> Manager::service()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_overrideBase.isEmpty())
        return std::make_shared<ImServiceClient>(m_overrideBase, m_overrideCa);
    return std::make_shared<ImServiceClient>(m_installBase, m_installCa);
}

// Posts the result to the SDK thread; without a callback nothing is queued. Only the callback's
// pointer is kept, so the object must live until delayMs has passed and it has run.
void Manager::finish(V2TIMCallback* callback, int code, const std::string& desc, int delayMs,
                     const ImDispatcher::Gate& gate)
{
    if (!callback)
        return;
    m_sdk.post([callback, code, desc] {
        if (code == 0)
            callback->OnSuccess();
        else
            callback->OnError(code, v2(desc));
    }, delayMs, gate);
}

void Manager::sdkLog(int level, const QString& text)
{
    if (level < V2TIM_LOG_DEBUG || level > V2TIM_LOG_ERROR)
        return;
    V2TIMLogListener* listener = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Filtering happens here on the caller's thread, so a line below the level never reaches
        // the queue.
        if (level < m_logLevel)
            return;
        listener = m_logListener;
    }
    if (!listener)
        return;
    m_sdk.post([this, level, text] {
        V2TIMLogListener* current = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Looked up again at delivery, because InitSDK() may have replaced or removed the
            // listener since the line was posted.
            current = m_logListener;
        }
        if (current)
            current->OnLog(level, v2(text));
    });
}

// Only notifies; the status is the caller's business. When called from work on the SDK thread, the
// event is queued behind that work and so arrives after it has ended.
void Manager::emitConnection(V2TIMConnectionEvent event, int code, const QString& text)
{
    m_sdk.post([this, event, code, text] {
        std::vector<V2TIMSDKListener*> listeners;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Iterating over a copy lets a listener add or remove listeners from within its
            // callback. It is taken at delivery, so a listener registered after the event was
            // posted but before it runs still hears it.
            listeners = m_sdkListeners;
        }
        for (V2TIMSDKListener* l : listeners) {
            switch (event) {
            case V2TIMConnectionEvent::Connecting: l->OnConnecting(); break;
            case V2TIMConnectionEvent::Connected: l->OnConnectSuccess(); break;
            case V2TIMConnectionEvent::Failed: l->OnConnectFailed(code, v2(text)); break;
            case V2TIMConnectionEvent::KickedOffline: l->OnKickedOffline(); break;
            case V2TIMConnectionEvent::UserSigExpired: l->OnUserSigExpired(); break;
            }
        }
    });
}

void Manager::AddSDKListener(V2TIMSDKListener* listener)
{
    // Must come before the lock below, since record() takes the same mutex and would deadlock
    // under it.
    record("AddSDKListener", {});
    std::lock_guard<std::mutex> lock(m_mutex);
    // Null is ignored, and so is a listener already in the list, which therefore hears each event
    // once.
    if (listener && std::find(m_sdkListeners.begin(), m_sdkListeners.end(), listener) == m_sdkListeners.end())
        m_sdkListeners.push_back(listener);
}

void Manager::RemoveSDKListener(V2TIMSDKListener* listener)
{
    record("RemoveSDKListener", {});
    std::lock_guard<std::mutex> lock(m_mutex);
    // A listener that isn't registered leaves the list unchanged.
    m_sdkListeners.erase(std::remove(m_sdkListeners.begin(), m_sdkListeners.end(), listener), m_sdkListeners.end());
}

void Manager::AddAdvancedMsgListener(V2TIMAdvancedMsgListener* listener)
{
    record("AddAdvancedMsgListener", {});
    std::lock_guard<std::mutex> lock(m_mutex);
    if (listener && std::find(m_msgListeners.begin(), m_msgListeners.end(), listener) == m_msgListeners.end())
        m_msgListeners.push_back(listener);
}

void Manager::RemoveAdvancedMsgListener(V2TIMAdvancedMsgListener* listener)
{
    record("RemoveAdvancedMsgListener", {});
    std::lock_guard<std::mutex> lock(m_mutex);
    m_msgListeners.erase(std::remove(m_msgListeners.begin(), m_msgListeners.end(), listener), m_msgListeners.end());
}

// Reads the installation file anew at each call and before taking the lock, so file access doesn't
// block other threads. An override set by setService() still wins, as service() decides between
// the two. The log listener is stored before sdkLog() is called, so the new listener gets this
// first line.
bool Manager::InitSDK(uint32_t sdkAppID, const V2TIMSDKConfig& config)
{
    record("InitSDK", {std::to_string(sdkAppID), str(config.initPath), str(config.logPath), std::to_string(config.logLevel)});
    QString base;
    QString ca;
    ImServiceClient::readInstallation(&base, &ca);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_appId = sdkAppID;
        m_logListener = config.logListener;
        m_logLevel = config.logLevel;
        m_installBase = base;
        m_installCa = ca;
        m_initialized = true;
    }
    sdkLog(V2TIM_LOG_INFO, QStringLiteral("InitSDK sdkAppID:%1 version:%2").arg(sdkAppID).arg(QLatin1String(kVersion)));
    return true;
}

void Manager::UnInitSDK()
{
    record("UnInitSDK", {});
    // Joined before the lock is taken: the poller needs m_mutex to finish its round, so joining
    // under it could wait forever.
    stopPolling();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_initialized = false;
    m_status = V2TIM_STATUS_LOGOUT;
}

V2TIMString Manager::GetVersion()
{
    record("GetVersion", {});
    return V2TIMString(kVersion);
}

V2TIMString Manager::GetLoginUser()
{
    record("GetLoginUser", {});
    std::lock_guard<std::mutex> lock(m_mutex);
    // The stored name can outlast the session, for example after a kick-out, so the status decides
    // whether it is shown.
    return m_status == V2TIM_STATUS_LOGINED ? v2(m_loginUser) : V2TIMString();
}

int Manager::GetLoginStatus()
{
    record("GetLoginStatus", {});
    return m_status.load();
}

// Sets the status to logging in at once, then settles the outcome on the SDK thread, from a script
// if there is one, else from the service. In both cases the status is updated before the callback
// runs, so a callback that asks for the login status sees the result.
void Manager::Login(const V2TIMString& userID, const V2TIMString& userSig, V2TIMCallback* callback)
{
    // Its destructor opens the gate on either return path, so even a result with no delay can't
    // run while Login() is still executing.
    ImCallGate gate(m_sdk);
    record("Login", {str(userID), str(userSig)});
    const std::string user = str(userID);
    const std::string sig = str(userSig);
    m_status = V2TIM_STATUS_LOGINING;

    V2TIMScriptedResult scripted;
    // A scripted success stores the identity but sends nothing and starts no poll.
    if (takeScript("Login", &scripted)) {
        m_sdk.post([this, callback, scripted, user, sig] {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_status = scripted.code == 0 ? V2TIM_STATUS_LOGINED : V2TIM_STATUS_LOGOUT;
                if (scripted.code == 0) {
                    m_loginUser = user;
                    m_userSig = sig;
                }
            }
            if (scripted.code == 0)
                callback->OnSuccess();
            else
                callback->OnError(scripted.code, v2(scripted.desc));
        }, scripted.delayMs, gate.gate());
        return;
    }

    // Client and app ID are fixed on the calling thread, so a later setService() or InitSDK()
    // doesn't alter this login.
    std::shared_ptr<ImServiceClient> client = service();
    uint32_t appId;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        appId = m_appId;
    }
    // The transfer blocks the SDK thread for up to 15 s, and other callbacks wait behind it.
    m_sdk.post([this, callback, client, user, sig, appId] {
        int code = 0;
        QString desc;
        // Without a service address the code stays 0: the login succeeds locally, with no session
        // and no polling.
        if (client->configured()) {
            // Queued behind this work, so listeners hear the connection events only after the
            // login callback has returned.
            emitConnection(V2TIMConnectionEvent::Connecting);
            // JSON numbers are doubles here, and a double holds every 32-bit app ID exactly.
            const QJsonObject body{{QStringLiteral("sdkAppId"), double(appId)},
                                   {QStringLiteral("userID"), QString::fromUtf8(user.data(), int(user.size()))},
                                   {QStringLiteral("userSig"), QString::fromUtf8(sig.data(), int(sig.size()))}};
            const ImServiceClient::Reply reply = client->post(QStringLiteral("/devservice/im/login"), body, 15000);
            if (!reply.reached) {
                code = V2TIM_ERR_NET_UNREACHABLE;
                desc = reply.error;
                emitConnection(V2TIMConnectionEvent::Failed, code, desc);
            } else {
                emitConnection(V2TIMConnectionEvent::Connected);
                // A numeric code in the body wins. Without one the HTTP status decides: 200 gives
                // 0 and so success, 503 gives 503 and so failure.
                code = reply.body.value(QStringLiteral("code")).toInt(reply.httpStatus == 200 ? 0 : reply.httpStatus);
                desc = reply.body.value(QStringLiteral("msg")).toString();
                if (code == 0) {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_session = reply.body.value(QStringLiteral("session")).toString();
                }
            }
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_status = code == 0 ? V2TIM_STATUS_LOGINED : V2TIM_STATUS_LOGOUT;
            if (code == 0) {
                m_loginUser = user;
                m_userSig = sig;
            }
        }
        sdkLog(code == 0 ? V2TIM_LOG_INFO : V2TIM_LOG_ERROR,
               code == 0 ? QStringLiteral("login succeeded") : QStringLiteral("login failed, code:%1 %2").arg(code).arg(desc));
        // Comes after the session and identity are stored, because the poll loop reads them, and
        // before the callback, which can already see polling() return true.
        if (code == 0 && client->configured())
            startPolling();
        if (code == 0)
            callback->OnSuccess();
        else
            callback->OnError(code, v2(desc));
    }, 0, gate.gate());
}

void Manager::Logout(V2TIMCallback* callback)
{
    ImCallGate gate(m_sdk);
    record("Logout", {});
    V2TIMScriptedResult scripted;
    // Taken on the calling thread, so scripts are matched to calls in the order the calls were
    // made.
    const bool isScripted = takeScript("Logout", &scripted);
    std::shared_ptr<ImServiceClient> client = service();
    m_sdk.post([this, callback, client, isScripted, scripted] {
        // The poll ends at once when the service drops the session below; what it answers then is the
        // end of this logout, not a kick-out. (Stopping it first would wait for the transfer to notice.)
        m_pollStop = true;
        QString session;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Copied and cleared under one lock, so later requests can't pick up the session being
            // ended.
            session = m_session;
            m_session.clear();
            m_loginUser.clear();
            m_userSig.clear();
            // Done whatever the outcome: a scripted error changes what the callback is told, not
            // the logged-out state.
            m_status = V2TIM_STATUS_LOGOUT;
        }
        // A scripted logout doesn't contact the service, and without a session there is nothing to
        // end there. The reply is ignored.
        if (!isScripted && client->configured() && !session.isEmpty())
            client->post(QStringLiteral("/devservice/im/logout"), QJsonObject{{QStringLiteral("session"), session}}, 5000);
        // Joins the poll thread, so no poll is running when the callback is told.
        stopPolling();
        sdkLog(V2TIM_LOG_INFO, QStringLiteral("logout"));
        if (!callback)
            return;
        if (!isScripted || scripted.code == 0)
            callback->OnSuccess();
        else
            callback->OnError(scripted.code, v2(scripted.desc));
    }, isScripted ? scripted.delayMs : 0, gate.gate());
}

void Manager::JoinGroup(const V2TIMString& groupID, const V2TIMString& message, V2TIMCallback* callback)
{
    // The message is recorded for tests but not sent; the service gets only the session and the
    // group.
    groupCall("JoinGroup", {str(groupID), str(message)}, QStringLiteral("/devservice/im/group/join"), groupID, callback);
}

void Manager::QuitGroup(const V2TIMString& groupID, V2TIMCallback* callback)
{
    groupCall("QuitGroup", {str(groupID)}, QStringLiteral("/devservice/im/group/quit"), groupID, callback);
}

void Manager::groupCall(const char* function, std::vector<std::string> arguments, const QString& path,
                        const V2TIMString& groupID, V2TIMCallback* callback)
{
    ImCallGate gate(m_sdk);
    record(function, std::move(arguments));
    V2TIMScriptedResult scripted;
    // A script answers before the login check, so a test can script a success without logging in.
    if (takeScript(function, &scripted))
        return finish(callback, scripted.code, scripted.desc, scripted.delayMs, gate.gate());
    std::shared_ptr<ImServiceClient> client = service();
    const QString group = qstr(groupID);
    m_sdk.post([this, callback, client, group, path] {
        int code = 0;
        QString desc;
        QString session;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Read when the work runs, not when the call is made: a join issued right after
            // Login() waits behind it in the queue and uses the session that login brought.
            session = m_session;
        }
        // Checked this late for the same reason. When logged in without a service address, neither
        // branch applies and the call succeeds with code 0.
        if (m_status != V2TIM_STATUS_LOGINED) {
            code = V2TIM_ERR_NOT_LOGGED_IN;
            desc = QStringLiteral("not logged in");
        } else if (client->configured()) {
            const ImServiceClient::Reply reply = client->post(
                path, QJsonObject{{QStringLiteral("session"), session}, {QStringLiteral("groupID"), group}}, 10000);
            // Success needs an explicit code 0 here. An answer without a code takes the HTTP
            // status, so even a 200 ends in OnError with 200, unlike in Login().
            code = reply.reached ? reply.body.value(QStringLiteral("code")).toInt(reply.httpStatus) : V2TIM_ERR_NET_UNREACHABLE;
            desc = reply.reached ? reply.body.value(QStringLiteral("msg")).toString() : reply.error;
        }
        if (code == 0)
            callback->OnSuccess();
        else
            callback->OnError(code, v2(desc));
    }, 0, gate.gate());
}

void Manager::CallExperimentalAPI(const V2TIMString& api, const void* param, V2TIMValueCallback<V2TIMBaseObject>* callback)
{
    ImCallGate gate(m_sdk);
    const std::string name = str(api);
    // param is untyped, and the name alone tells what it points to: a V2TIMString for the first
    // two, a bool for the third. For other names it is never dereferenced and an empty argument is
    // recorded.
    const bool takesText = name == "setProxyInfo" || name == "setDatabaseEncryptInfo";
    const bool takesBool = name == "setIPv6Prior";
    std::string argument;
    if (param && takesText)
        argument = str(*static_cast<const V2TIMString*>(param));
    else if (param && takesBool)
        argument = *static_cast<const bool*>(param) ? "true" : "false";
    record("CallExperimentalAPI", {name, argument});

    V2TIMScriptedResult result;
    // The script is tried first and is used up even for an unknown name, so a scripted 0 makes
    // such a call succeed. Without a script, a known name with a parameter keeps the default code
    // 0, and everything else becomes an invalid-parameter error.
    if (!takeScript("CallExperimentalAPI", &result) && (!param || !(takesText || takesBool))) {
        result.code = V2TIM_ERR_INVALID_PARAMETERS;
        result.desc = "unknown api or missing parameter";
    }
    // By now the call is recorded and its script taken, so a null callback only skips the
    // notification.
    if (!callback)
        return;
    m_sdk.post([callback, result] {
        if (result.code == 0)
            callback->OnSuccess(V2TIMBaseObject());
        else
            callback->OnError(result.code, v2(result.desc));
    }, result.delayMs, gate.gate());
}

// The common path of polled and injected messages. The SDK message is built inside the posted
// work, on the thread that hands it to the listeners.
void Manager::deliver(const V2TIMInjectedMessage& message)
{
    m_sdk.post([this, message] {
        V2TIMMessage m;
        m.msgID = v2(message.msgID);
        m.timestamp = message.timestamp;
        m.seq = message.seq;
        m.sender = v2(message.sender);
        m.userID = v2(message.userID);
        m.groupID = v2(message.groupID);
        for (const V2TIMInjectedElem& e : message.elements) {
            // Text elements need their own class to carry the text; other types become a bare
            // element with just the type, and their text is dropped.
            if (e.type == V2TIM_ELEM_TYPE_TEXT) {
                auto* text = new V2TIMTextElem;
                text->text = v2(e.text);
                m.elemList.PushBack(text);
            } else {
                m.elemList.PushBack(new V2TIMElem(V2TIMElemType(e.type)));
            }
        }
        std::vector<V2TIMAdvancedMsgListener*> listeners;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Copied for the same reason as in emitConnection(); the listeners are then called in
            // registration order with the same message object.
            listeners = m_msgListeners;
        }
        for (V2TIMAdvancedMsgListener* l : listeners)
            l->OnRecvNewMessage(m);
    });
}

// Replaces a poll thread left from an earlier login, which stays joinable even after its loop has
// ended. It must be joined first, since assigning to a joinable std::thread terminates the
// process.
void Manager::startPolling()
{
    std::lock_guard<std::mutex> guard(m_pollMutex);
    if (m_poller.joinable()) {
        m_pollStop = true;
        m_poller.join();
    }
    // Cleared only after the join, or the old loop could miss the stop and carry on.
    m_pollStop = false;
    // Set here and not in the new thread, so polling() is true as soon as this returns; set after
    // the join, because the old loop writes false when it ends.
    m_pollRunning = true;
    const uint64_t generation = ++m_pollGeneration;
    m_poller = std::thread([this, generation] {
        // Named, so that /proc and the idle benchmark tell its CPU apart from the GUI thread's.
        pthread_setname_np(pthread_self(), "im poll");
        pollLoop(generation);
    });
}

// Can be repeated, and without a thread it only sets the flags. It blocks until the loop has
// ended, which includes waiting for libcurl to notice the abort flag. The poll thread must not
// call it, as it would join itself.
void Manager::stopPolling()
{
    std::lock_guard<std::mutex> guard(m_pollMutex);
    m_pollStop = true;
    if (m_poller.joinable())
        m_poller.join();
    m_pollRunning = false;
}

// Each round sends one poll that the service may hold open, then handles its answer: a failure
// pauses and retries, a kick-out ends the loop, a forgotten session leads to a new sign-in, and
// messages go to deliver(). The loop ends by itself only on a kick-out or a refused sign-in;
// otherwise it runs until m_pollStop is set.
void Manager::pollLoop(uint64_t)
{
    // Starts true because a login has just succeeded. It makes an outage report one failure and
    // one recovery, however many retries lie between.
    bool connected = true;
    auto pause = [this](int ms) {
        // Sleeps in 20 ms slices so that a stop is noticed quickly; a pause of 50 takes three
        // slices, about 60 ms.
        for (int waited = 0; waited < ms && !m_pollStop; waited += 20)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    };
    while (!m_pollStop) {
        // Address, session and timings are read anew each round, so changes apply from the next
        // poll.
        std::shared_ptr<ImServiceClient> client = service();
        QString session;
        int waitMs;
        int retryMs;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            session = m_session;
            waitMs = m_pollWaitMs;
            retryMs = m_retryMs;
        }
        // The transfer may last 10 s longer than the wait asked of the service: with 20000 ms it
        // is cut off at 30000, so an uneventful poll doesn't look like a failure.
        const ImServiceClient::Reply reply = client->post(
            QStringLiteral("/devservice/im/poll"),
            QJsonObject{{QStringLiteral("session"), session}, {QStringLiteral("waitMs"), waitMs}}, waitMs + 10000, &m_pollStop);
        // Once stopped, the answer is dropped unread, including a kick-out caused by the logout
        // itself.
        if (m_pollStop)
            break;
        // An HTTP error counts as a lost connection just like a failed transfer, though the
        // service did answer.
        if (!reply.reached || reply.httpStatus != 200) {
            if (connected) {
                connected = false;
                emitConnection(V2TIMConnectionEvent::Failed, V2TIM_ERR_NET_UNREACHABLE,
                               reply.reached ? QStringLiteral("HTTP %1").arg(reply.httpStatus) : reply.error);
                sdkLog(V2TIM_LOG_WARN, QStringLiteral("connection lost: %1").arg(reply.error));
            }
            pause(retryMs);
            continue;
        }
        if (!connected) {
            connected = true;
            // Both events are sent only now that a poll has succeeded, so listeners see the usual
            // pair but no failed attempts.
            emitConnection(V2TIMConnectionEvent::Connecting);
            emitConnection(V2TIMConnectionEvent::Connected);
            sdkLog(V2TIM_LOG_INFO, QStringLiteral("reconnected"));
        }
        const int code = reply.body.value(QStringLiteral("code")).toInt();
        if (reply.body.value(QStringLiteral("kicked")).toBool()) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                // Cleared before the event is posted, so a listener that asks for the status finds
                // it logged out. Only a new Login() starts polling again.
                m_session.clear();
                m_status = V2TIM_STATUS_LOGOUT;
            }
            sdkLog(V2TIM_LOG_WARN, QStringLiteral("kicked offline"));
            emitConnection(V2TIMConnectionEvent::KickedOffline);
            break;
        }
        if (code == V2TIM_ERR_NOT_LOGGED_IN) {
            // The service forgot the session (it restarted): sign in again with the same identity.
            std::string user;
            std::string sig;
            uint32_t appId;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                user = m_loginUser;
                sig = m_userSig;
                appId = m_appId;
            }
            const ImServiceClient::Reply again = client->post(
                QStringLiteral("/devservice/im/login"),
                QJsonObject{{QStringLiteral("sdkAppId"), double(appId)},
                            {QStringLiteral("userID"), QString::fromStdString(user)},
                            {QStringLiteral("userSig"), QString::fromStdString(sig)}},
                15000, &m_pollStop);
            // The default of -1 keeps an answer without a code from passing as success.
            if (again.reached && again.body.value(QStringLiteral("code")).toInt(-1) == 0) {
                std::lock_guard<std::mutex> lock(m_mutex);
                // The next round polls with the new session at once. The status stayed logged in
                // throughout, so listeners aren't told.
                m_session = again.body.value(QStringLiteral("session")).toString();
                continue;
            }
            // Any answer other than code 0 is taken as a refusal and ends the login. Only when no
            // answer came is the sign-in tried again, after the pause below; the next poll then
            // meets the same code and leads back here.
            if (again.reached) {
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_status = V2TIM_STATUS_LOGOUT;
                }
                emitConnection(V2TIMConnectionEvent::UserSigExpired);
                break;
            }
            pause(retryMs);
            continue;
        }
        for (const QJsonValue& value : reply.body.value(QStringLiteral("messages")).toArray()) {
            const QJsonObject m = value.toObject();
            V2TIMInjectedMessage message;
            message.msgID = m.value(QStringLiteral("msgID")).toString().toStdString();
            // JSON numbers arrive as doubles, so timestamps and sequence numbers are exact up to 2
            // to the power of 53.
            message.timestamp = qint64(m.value(QStringLiteral("timestamp")).toDouble());
            message.seq = quint64(m.value(QStringLiteral("seq")).toDouble());
            message.sender = m.value(QStringLiteral("sender")).toString().toStdString();
            message.userID = m.value(QStringLiteral("userID")).toString().toStdString();
            message.groupID = m.value(QStringLiteral("groupID")).toString().toStdString();
            for (const QJsonValue& e : m.value(QStringLiteral("elements")).toArray()) {
                const QJsonObject elem = e.toObject();
                // An element without a numeric type counts as text.
                message.elements.push_back({elem.value(QStringLiteral("type")).toInt(V2TIM_ELEM_TYPE_TEXT),
                                            elem.value(QStringLiteral("text")).toString().toStdString()});
            }
            // Posted one by one without delay, so listeners get the messages in the order of the
            // answer.
            deliver(message);
        }
    }
    // Needed for the exits the loop takes by itself, where no one calls stopPolling(), so that
    // polling() turns false there too.
    m_pollRunning = false;
}

void Manager::injectMessage(const V2TIMInjectedMessage& message) { deliver(message); }

// Only the listeners are told. An injected kick-out leaves the status, the session and the poll as
// they are.
void Manager::injectConnection(V2TIMConnectionEvent event, int code, const std::string& text)
{
    emitConnection(event, code, QString::fromStdString(text));
}

void Manager::injectLog(int level, const std::string& text)
{
    // Posted directly and not through sdkLog(), so neither the range check nor the configured log
    // level filters an injected line.
    m_sdk.post([this, level, text] {
        V2TIMLogListener* listener;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            listener = m_logListener;
        }
        if (listener)
            listener->OnLog(level, v2(text));
    });
}

} // namespace

// The SDK's entry point and the control functions below share this one object, so a test steers
// the same state that the program uses. The first call to any of them creates it and starts its
// SDK thread.
V2TIMManager* V2TIMManager::GetInstance() { return &manager(); }

std::vector<V2TIMRecordedCall> v2timRecordedCalls() { return manager().calls(); }
void v2timClearRecordedCalls() { manager().clearCalls(); }
void v2timSetCallObserver(std::function<void(const V2TIMRecordedCall&)> observer) { manager().setObserver(std::move(observer)); }
void v2timResetControl() { manager().reset(); }
void v2timScript(const std::string& function, const V2TIMScriptedResult& result) { manager().script(function, result); }
void v2timSetService(const std::string& baseUrl, const std::string& caFile) { manager().setService(baseUrl, caFile); }
void v2timSetPollTiming(int pollWaitMs, int retryMs) { manager().setPollTiming(pollWaitMs, retryMs); }
void v2timInjectMessage(const V2TIMInjectedMessage& message) { manager().injectMessage(message); }
void v2timInjectConnectionEvent(V2TIMConnectionEvent event, int code, const std::string& text)
{
    manager().injectConnection(event, code, text);
}
void v2timInjectLog(int level, const std::string& text) { manager().injectLog(level, text); }
// Call it from a thread other than the SDK's: inside a callback it can only time out, since that
// callback counts as running.
bool v2timWaitIdle(int timeoutMs, int horizonMs) { return manager().waitIdle(timeoutMs, horizonMs); }
bool v2timPolling() { return manager().polling(); }

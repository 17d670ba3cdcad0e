#pragma once

#include "IM/LogoutCallback.h"
#include "V2TIMManager.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <vector>

class LogListener;
class LoginInfoBean;
template <class T> class ValueCallback;

// The program's single door to the IM SDK, a push channel for server notices: configures the SDK once,
// logs the user in after every application login (one automatic retry), registers the notice and the
// connection listeners, logs out, and joins and leaves the IM group of the current meeting.
// Called on the GUI thread; the SDK answers on its own thread, and whatever touches the session goes
// back to the GUI thread.
class ImSDK : public QObject, public LogoutCallback
{
    Q_OBJECT
public:
    // The identity an IM login uses, taken from a user record.
    struct Identity
    {
        quint32 sdkAppId = 0;  // "imAppId" as an unsigned decimal number, 0 when it is not one
        QByteArray userId;     // "imUserId", or "userId" when that is empty (Latin-1)
        QByteArray userSig;    // "imUserSig" (Latin-1); never logged
    };

    static ImSDK* instance();
    ~ImSDK() override;

    static Identity identityOf(const LoginInfoBean& record);

    void login(quint32 sdkAppId, V2TIMString userID, V2TIMString userSig);
    void login(const Identity& identity);
    void logout();
    // Logs out and waits, at most `limitMs`, until the SDK has told the service: a program that ends
    // right after a bare logout() leaves its session (and the service's long poll for it) behind.
    // Runs a local event loop meanwhile. True when the logout finished in time.
    bool logoutAndWait(int limitMs);
    void addMessageListener();
    bool isLoggedIn() const { return loggedIn.load(); }

signals:
    // A logout call was answered (either way); emitted on the SDK's thread.
    void logoutFinished();

public:
    void joinGroup(const QString& id);
    void quitGroup(const QString& id);

    // The installation's IM database key ("im/db_key"), or the built-in default when it is missing or not
    // 32 lower-case letters and digits.
    static QString databaseKey();

    QString groupId; // group of the meeting joined last; GUI thread only

private:
    ImSDK();
    void callExperimental(const char* api, const void* param, const QString& what, const QString& okLog,
                          const QString& failLog);
    void loginFailed(int code);

    V2TIMSDKConfig sdkConfig;
    std::unique_ptr<LogListener> logListener;
    std::atomic<bool> loggedIn{false};
    bool listenersAdded = false;
    int loginRetries = 0; // GUI thread only
    // Callbacks of the experimental calls; they may be answered at any time, so they stay.
    std::vector<std::unique_ptr<ValueCallback<V2TIMBaseObject>>> experimentalCallbacks;
};

#pragma once

#include "Model/MeetingBean.h"
#include "Tools/net/AnswerRoutes.h"
#include "Tools/session/SessionContext.h"
#include "Tools/util/DbSource.h"

#include <QMap>
#include <QNetworkProxy>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

class DownloadNewVersion;
class HttpAnswer;
class HttpRequrest;
class LoginInfoBean;
class MainWindow;
class NetworkDetection;
class OpenEventFilter;
class QThread;
class QtSingleApplication;
class Tessaly;
class callbackProc;
class notifyProc;

// The process-wide session object: the logged-in user's record, the service's web origin and the client
// version, the UI language, the current meeting, the main window, the meeting-engine receivers, the proxy,
// the login status and the small flags that windows of different areas use to coordinate. Other code
// reads and writes its members directly; its signals broadcast session events. GUI thread only: engine
// and IM callbacks hand their writes to the GUI thread first. The shared code reaches it only as its
// SessionContext.
class DataCenter : public SessionContext
{
    Q_OBJECT
public:
    struct ServerInfo
    {
        QString networkCheckLabel; // put before each probe result by the network check; stays empty
        QString serverBaseUrl;     // the service's web origin, no trailing "/"
        QString aiHost;            // origin of the AI subtitle and video pages, no trailing "/" (see aiHostOrigin)
        QString clientVersion;     // "2.4.2"
        bool updateAvailable = false;
        bool optionalUpdateIgnored = false;
    };

    static DataCenter* instance();
    ~DataCenter() override;

    // Creates the meeting-engine receivers; called once at start-up before the engine is initialised.
    void init();

    // 0 before the first login, 1 logged in, 2 logged out; only 1 counts as logged in. Request workers
    // read it from their threads.
    int loginStatus() const override { return m_loginStatus.load(); }
    void setLoginStatus(int status) { m_loginStatus.store(status); }

    // Account kind by the user record's trial flag: 0 enterprise, 1 personal free (also when nobody is
    // logged in), 2 province paid, 3 personal paid.
    bool isEnterpriseAccount() const;
    bool isPersonalFreeAccount() const;
    bool isProvincePaidAccount() const;
    bool isPersonalPaidAccount() const;
    bool canShowAiAssistant() const;
    bool canCloudRecord() const;
    bool canSubtitleRecord() const override;
    bool canSmartRecord() const { return true; }
    bool canScreenShare() const override { return true; }
    QString accessToken() const;
    // A user is logged in: a record is held and the last logout has not emptied it.
    bool hasUserRecord() const;
    bool isInMeeting() const override;
    void showLoginWindow() override;

    // Share permission per meeting id: 1 allowed, 2 refused, 0 unknown.
    void setSharePermission(const QString& meetingId, int value);
    int sharePermission(const QString& meetingId) const;
    static int sharePermissionOf(bool allowed) { return allowed ? 1 : 2; }
    // Whether a share may start in the current meeting. An unknown permission allows it and asks the
    // service (queryShare); a refused one blocks it and says why inside the meeting.
    bool confirmShareAllowed();

    // Starts programFile again, detached, with "--restarted=<this process id>" so that the new process
    // waits for this one to end (the restarts use it); true when it started.
    bool startProgramAgain() const;

    // Every way out of a session: signs out of IM, leaves a running meeting, signs out of the engine,
    // forgets the stored login, stops the heartbeat, resets the session flags, closes the pop-ups, then
    // runs `continuation` (may be empty). The local part finishes even when leaving the meeting fails.
    void appLogoutCommon(std::function<void()> continuation) override;
    // The IM part of starting a session: clears the logging-out flag, logs the IM channel in with the
    // user record's identity and registers the notice and connection listeners (once per process).
    void loginImChannel();
    // appLogoutCommon followed by the re-login prompt; `reason` goes to the log only.
    void logoutWithReason(const QString& reason);

    // Brings the session of the user record up (IM and engine logins, permissions, home page, heartbeat,
    // crash upload, plan reminders); `onDone` (may be empty) runs once it is up, `openJoinPanel` goes to
    // the main window's switch to home. GUI thread, with userInfo holding the new login's record.
    void startSession(std::function<void()> onDone, bool openJoinPanel);
    // One "I am alive" request for the logged-in user.
    void sendHeartbeat();
    void stopHeartbeat();
    // Time between heartbeats (10000 ms unless set); takes effect at the next session start.
    void setHeartbeatPeriod(int ms) { m_heartbeatPeriodMs = ms; }
    // Asks a running crash upload to end (what is in flight is cancelled) and waits up to `waitMs` for it.
    // For the program's end: the upload is never killed mid-write.
    void endCrashUpload(int waitMs);

    // The stored login ("General/login_info"): the user record's JSON, enciphered under a key bound to
    // this machine's processor.
    void saveLoginInfoToFile(const QByteArray& json);
    // Makes `record` the current user record and takes it over; a replaced record that DataCenter owned
    // is deleted once the code still running on it has returned.
    void adoptUserRecord(LoginInfoBean* record);
    void saveLoginInfo(); // the current user record; needs userInfo
    // The stored record's JSON text; a null text when there is none or it does not decipher or parse.
    QString getLoginInfoFromFile();

    // The local recordings of the current meeting, from the engine's save folder.
    QList<LocalRecordRow> findLocalRecords();

    // Session requests; their answers arrive in handleHttpResponse.
    // Checks that the service is reachable; `callback` gets true when the check failed without an answer.
    // Each call's callback answers its own check.
    void checkNetwork(std::function<void(bool failed)> callback);
    // Asks for a one-time portal nonce. `answer` gets this request's nonce, or an empty text for any
    // failure (the request layer's own included), and runs only while `requester` lives; newNonceOk
    // still announces every answer to other listeners.
    void requestPortalNonce(QObject* requester, std::function<void(const QString& nonce)> answer);
    // A request only newNonceOk answers.
    void requestPortalNonce() { requestPortalNonce(nullptr, {}); }
    void requestAssist();      // refreshes the permission flags
    void requestUserInfoUpdate();
    // Outside a meeting and unless the re-login box shows: asks for updates. In a meeting: deferred
    // until the meeting is left.
    void requestUpdateCheck();
    QString privacyPageUrl(bool record) const;

    // The session as the shared code sees it: the fields below, read afresh at each call.
    QString sessionLanguage() const override { return languageCode; }
    QString serviceBase() const override { return serverInfo.serverBaseUrl; }
    QString serviceClientVersion() const override { return serverInfo.clientVersion; }
    SessionUser sessionUser() const override;
    QString currentMeetingUri() const override { return currentConfId; }
    bool currentMeetingIsWebinar() const override { return currentMeeting.inviteInfo.webinar; }
    bool proxyInUse() const override { return proxyEnabled; }
    QNetworkProxy applicationProxy() const override { return appProxy; }
    void setSharingActive(bool active) override { sharingActive = active; }
    // The installation's "service/ai_host" as an origin: a bare host (or host:port) is https, a trailing
    // "/" goes.
    static QString aiHostOrigin(const QString& setting);

    QPointer<QWidget> joinPanel;
    int imLoginErrorCode = 0; // code of the last failed IM login
    bool updateRunning = false;
    std::atomic<bool> sharingActive{false}; // written by the engine's thread
    // The current user's record; logout empties it and keeps it. Records handed over by
    // adoptUserRecord are owned; tests may point it at a record of their own.
    LoginInfoBean* userInfo = nullptr;
    ServerInfo serverInfo;
    QString languageCode; // "zh-CN", "en-US" or "zh-TW"
    QPointer<QThread> sessionThread; // the running crash upload, if any; it deletes itself when done
    MeetingBean currentMeeting;
    QString currentConfId; // as last reported by the engine
    QString currentConfAltId;
    std::array<QStringList, 3> versionParts;
    bool justRegistered = false;
    QPointer<MainWindow> mainWindow;
    QPointer<Tessaly> homePage;
    QPointer<NetworkDetection> networkDetection;
    QPointer<DownloadNewVersion> downloadWindow;
    int logoutInProgress = 0; // 1 from the start of appLogoutCommon until the next session starts
    QString outsideMeetingId;
    QString outsideMeetingPassword;
    QString outsideMeetingRandom;
    QtSingleApplication* application = nullptr;
    QString programFile; // the program's own executable, which a restart starts; set by the start-up
    OpenEventFilter* openEventFilter = nullptr;
    QString proxyProtocol;
    QNetworkProxy appProxy;
    bool proxyEnabled = false;
    std::unique_ptr<callbackProc> sdkCallback;
    std::unique_ptr<notifyProc> sdkNotify; // destroyed before sdkCallback
    bool clipboardWatch = false;
    bool forcedUpdate = false;
    bool updateCheckDeferred = false;
    bool initialized = false;
    HttpRequrest* requester = nullptr; // child: the session's own requests
    int heartbeatTimerId = 0;
    QMap<QString, int> sharePermissions;

public slots:
    // Answers of the session's requests: code 0 for HTTP 200, -1 for a transfer without answer, else
    // the HTTP status.
    void handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap option);
    // A screen's DPI changed: offer to restart the program (the value is not used).
    void logicalDotsPerInchChanged(double dpi);

signals:
    void outsideMeetingStart(bool fromOutside = false);
    void switchScreenForMain(int screen);
    void updateRollNotice();
    void updateMeetSchedule(QString meetingId);
    void onLoginResult(int code);
    void newNonceOk(QString nonce);
    void updateUserName();
    void updateEmail();
    void updateSettingConfigure();
    void flushRecordList(QString meetingId);
    void flushTransscription(QString meetingId);
    void flushAIWidget();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    DataCenter();

    void sendNetworkCheck(quint64 checkId);
    void killHeartbeat();
    // One crash upload at a time, on its own thread, reading a copy of the session taken here.
    void startCrashUpload();
    void showPlanReminders();
    // The session's answers, by tag.
    void routeAnswers();
    // The steps of appLogoutCommon: the engine's logout, and the meeting left first when there is one.
    void logoutEngine();
    void leaveMeetingThen(const std::function<void()>& finish);
    void netChecked(const HttpAnswer& answer);
    void nonceAnswered(const HttpAnswer& answer);
    void rightsAnswered(const HttpAnswer& answer);
    void loginInfoAnswered(const HttpAnswer& answer);

    std::atomic<int> m_loginStatus{0};
    // Callbacks of network checks in flight, by the id their request carries.
    QMap<quint64, std::function<void(bool)>> m_netCheckCallbacks;
    quint64 m_nextNetCheckId = 0;
    // Portal nonce requests in flight, by the id their request carries.
    struct NonceWaiter
    {
        QPointer<QObject> requester;
        std::function<void(const QString&)> answer;
    };
    QMap<quint64, NonceWaiter> m_nonceWaiters;
    quint64 m_nextNonceId = 0;
    int m_heartbeatPeriodMs = 10000;
    AnswerRoutes m_answers{QStringLiteral("DataCenter")};
};

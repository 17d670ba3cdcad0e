#pragma once

#include "platform/bridge/EngineConfParam.h"
#include "Services/CreateMeetingParam.h"
#include "Services/JoinMeetingInfo.h"
#include "Tools/net/AnswerRoutes.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariantMap>

#include <functional>

class ButtonInput;
class HttpAnswer;
class HttpRequrest;
class QWidget;

// The one start-and-join controller: every start of a meeting at once and every join, whichever window
// asks, goes through the service's checks, a logged-in meeting engine, the engine's create or join and the
// entry into the meeting. While a start is under way every entry button of the client is off.
class JoinMeetingDlgHandler : public QObject
{
    Q_OBJECT
public:
    static JoinMeetingDlgHandler* instance();

    // How long an outside start keeps a second one out.
    static constexpr int kCallUpGuardMs = 7000;

    // Button switch, resets and the hooks DataCenter calls at login and logout.
    void setEnterMeetingEnabled(bool on);
    void resetCreateState();
    void resetJoinState();
    void setUserInfoTimerActive(bool on);
    void onSdkLoginResult(int code);
    void setJoinMediaChoice(bool microphoneOn, bool cameraOn);
    void dropPendingEntryReports();

    // Creating a meeting at once.
    int createMeeting(const EngineConfParam& param, std::function<void(int)> callback, bool report);
    void createMeetingWithMembers(CreateMeetingParam param);
    void createGroupMeeting(const QString& groupId);
    void preCheckCreate();
    void sdkCreateConf();
    // The trace id of the last create pre-check; the engine's notification handler reads it
    // (EngineCreateTrace).
    QString createRequestUuid() const;
    void setCreateRequestUuid(const QString& uuid);

    // Engine readiness: runs `next` with 0 once the engine is logged in, or ends the start or join.
    void checkSdkState(std::function<void(int)> next);

    // Joining by number.
    void joinMeetingByID(QString conferenceId, QString password, QWidget* panel, bool report);
    void joinCheck(JoinMeetingInfo info);
    void sdkJoinConf();
    void queryShareState(const QString& meetingId);

    // Entering the meeting.
    void meetingGo(int err, const QString& confId, bool fromJoin);
    // The engine's in-meeting interface, watermark and the number being entered; GUI thread.
    void applyMeetingCustomization();

    // State that tests and the entry pages read.
    bool isCreating() const { return creating; }
    bool isWaitingForEngineLogin() const { return waitSdkLogin; }
    bool isCallUpBusy() const { return callUpBusy; }
    QTimer* engineWaitTimer() { return sdkWaitTimer; }
    QTimer* userInfoRefreshTimer() { return userInfoTimer; }
    // The open meeting-password prompt, or null.
    ButtonInput* passwordPrompt() const;

signals:
    void setVideoCallBtn(bool on);
    // A start or join is over for the controller: the engine's create or join has been answered (entered,
    // refused or failed), or a join stopped before it (a refused number or check, no engine login).
    void startEnded();

public slots:
    void handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options);
    void outsideMeetingStartSlot(bool isCreator);

private:
    JoinMeetingDlgHandler();

    // Readiness continuations and the wait for a running engine login.
    void continueCreate(int code);
    void continueJoin(int code);
    void onEngineLoggedIn(int state);
    void onEngineWaitTimeout();
    void onUserInfoTimer();

    // Positive and failure branches of the service's answers, by tag.
    void onPreCheckAnswer(int code, const QJsonObject& answer, const QVariantMap& options);
    void onGroupMembersAnswer(const QJsonObject& answer, const QVariantMap& options);
    void onJoinCheckAnswer(int code, const QJsonObject& answer, const QVariantMap& options);
    void onShareStateAnswer(const QJsonObject& answer, const QVariantMap& options);
    void onCreateReportAnswer(const QJsonObject& answer, const QVariantMap& options);
    // The answers by tag; a failure frees the call-up and is logged, then told where its road says.
    void routeAnswers();
    void preCheckAnswered(const HttpAnswer& reply);
    void joinCheckAnswered(const HttpAnswer& reply);
    void answerFailed(const HttpAnswer& reply);
    void tellFailure(const HttpAnswer& reply, QWidget* parent);

    HttpRequrest* request = nullptr;
    bool joinMicOn = false;
    bool joinCameraOn = false;
    bool joinMediaGiven = false;
    QString imGroupId;
    JoinMeetingInfo joinInfo;
    bool creating = false;
    bool waitSdkLogin = false;
    bool wantCreate = true;
    int createResult = 0;
    QString createdConfId;
    bool createReport = true;
    bool joinReport = false;
    EngineConfParam createParam;
    std::function<void(int)> createCallback;
    bool callUpBusy = false;
    bool createShareScreen = false;
    QTimer* sdkWaitTimer = nullptr;
    QTimer* userInfoTimer = nullptr;
    QString joinTraceId;
    QString createTraceId;
    AnswerRoutes m_answers{QStringLiteral("JoinMeetingDlgHandler")};

    // The meeting-password prompt while it is open.
    QPointer<ButtonInput> m_passwordPrompt;
    bool m_passwordGiven = false; // the open prompt ended with a password, so a retry follows

    // Timer intervals and limits of the start and join roads.
    static constexpr int kEngineWaitMs = 10000;       // wait for a running engine login
    static constexpr int kUserInfoPeriodMs = 7200000; // user-info tick while logged in
    static constexpr int kEngineLoginLimitMs = 15000; // a login the readiness check starts itself
    static constexpr int kCreateEntryDelayMs = 1000;  // engine create answer to the entry
    static constexpr int kGroupMemberLimit = 200;     // members of a group meeting invited at once

    // A failure message box: the text as title, the single button, closing with the other pop-ups.
    void showFailureBox(const QString& title, QWidget* parent);
    // The latency and operation-report events of a create or join, begun again once the engine is ready.
    void beginCreateEvents();
    void beginJoinEvents();
    void onSdkCreateResult(int err, const QString& confId);
    void deliverCreateResult();

    // Single shot: the created meeting's entry, a moment after the engine's answer.
    QTimer* createEntryTimer = nullptr;

    // Join road helpers.
    void refuseJoinNumber(int length);
    void askForPassword();
    void onPasswordGiven(const QString& password);
    // The two ends of meetingGo: the meeting entered, or an entry that failed with `err`.
    void meetingEntered(const JoinMeetingInfo& info, const QString& confId, bool fromJoin);
    void entryFailed(int err, const QString& confId);

};

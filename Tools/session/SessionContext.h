#pragma once

#include "Tools/session/SessionUser.h"

#include <QNetworkProxy>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>

// What the shared code needs of the session: its language, the service, a copy of the user record,
// the current meeting, the account's rights and proxy, the hooks that end it, and the signals that
// close boxes and show the loading overlay. The program's session object implements it and installs
// itself as the provider; before that (or in a program without one) the current session is one where
// nobody is logged in, whose signals never fire.
class SessionContext : public QObject
{
    Q_OBJECT
public:
    using Provider = SessionContext* (*)();

    // The installed session; never null. Any thread (the provider makes the session on first use).
    static SessionContext* current();
    // Installs the session's provider (the session object's implementation does, as its library loads);
    // null installs none. Returns the provider it replaces.
    static Provider setProvider(Provider provider);

    // 0 before the first login, 1 logged in, 2 logged out; only 1 counts as logged in. Any thread.
    virtual int loginStatus() const = 0;
    virtual bool isInMeeting() const = 0;
    // "zh-CN", "en-US" or "zh-TW"; empty before the language is chosen.
    virtual QString sessionLanguage() const = 0;
    bool isEnglish() const { return sessionLanguage() == QLatin1String("en-US"); }
    // The service's web origin, no trailing "/"; empty until it is known.
    virtual QString serviceBase() const = 0;
    // The newest client version the service reported; empty until it did.
    virtual QString serviceClientVersion() const = 0;
    virtual SessionUser sessionUser() const = 0;
    // The running meeting as reports name it: the engine's conference id and whether it is a webinar.
    virtual QString currentMeetingUri() const = 0;
    virtual bool currentMeetingIsWebinar() const = 0;
    virtual bool canScreenShare() const = 0;
    virtual bool canSubtitleRecord() const = 0;
    // The application proxy and whether it is switched on.
    virtual bool proxyInUse() const = 0;
    virtual QNetworkProxy applicationProxy() const = 0;
    // The meeting engine's thread reports that a share started or ended. Any thread.
    virtual void setSharingActive(bool active) = 0;

    // Ends the session (the service ended it, or the user leaves); `continuation` (may be empty) runs
    // once the local part is done. GUI thread.
    virtual void appLogoutCommon(std::function<void()> continuation) = 0;
    virtual void showLoginWindow() = 0;

signals:
    // Shows (true) or hides the loading overlay; `value` says which overlay.
    void networkLoadingVisiable(QVariant value, bool visible);
    // Every pop-up closes.
    void popWindowCloseSignal();
    // The session ended: boxes close, reports forget their events.
    void logoutClosePopWindow();
    // Ask the service whether the meeting allows sharing.
    void queryShare(QString meetingId);
    void enterMeetingBtnEnable(bool enabled);

protected:
    SessionContext() = default;
};

#pragma once

#include "Tools/session/SessionContext.h"

// The session of a program that has installed none: nobody logged in, no meeting, no service known,
// no rights; its signals never fire, and ending it only runs what comes after.
class NoSession final : public SessionContext
{
    Q_OBJECT
public:
    NoSession() = default;

    int loginStatus() const override { return 0; }
    bool isInMeeting() const override { return false; }
    QString sessionLanguage() const override { return QString(); }
    QString serviceBase() const override { return QString(); }
    QString serviceClientVersion() const override { return QString(); }
    SessionUser sessionUser() const override { return SessionUser(); }
    QString currentMeetingUri() const override { return QString(); }
    bool currentMeetingIsWebinar() const override { return false; }
    bool canScreenShare() const override { return false; }
    bool canSubtitleRecord() const override { return false; }
    bool proxyInUse() const override { return false; }
    QNetworkProxy applicationProxy() const override { return QNetworkProxy(); }
    void setSharingActive(bool) override {}
    void appLogoutCommon(std::function<void()> continuation) override;
    void showLoginWindow() override {}
};

#pragma once

#include <QMutex>
#include <QObject>
#include <QString>

// The create/join/quick-start controller.
class JoinMeetingDlgHandler : public QObject
{
    Q_OBJECT
public:
    static JoinMeetingDlgHandler* instance();

    // Clear a pending create or join.
    void resetCreateState();
    void resetJoinState();
    // Starts or stops the periodic refresh of the user record.
    void setUserInfoTimerActive(bool active);
    // The enter-meeting buttons work (true) or wait (false).
    void setEnterMeetingEnabled(bool enabled);
    // The meeting engine's login result of a session start.
    void onSdkLoginResult(int code);

    // After a start or join has succeeded: the meeting's IM group, the join dialog, the start report.
    void meetingGo(int err, const QString& confId, bool fromJoin);

    // The trace id of the last create pre-check request; read from the engine's thread.
    QString createRequestUuid() const;
    void setCreateRequestUuid(const QString& uuid);

    // Takes the user values the in-meeting customisation needs (GUI thread: at session start and when a
    // create or join starts), so that the engine's thread never reads the user record.
    void captureMeetingCustomization();
    // Applies the in-meeting customisation: the custom interface, the avatar style, the watermark with
    // the user id. Called on the engine's thread while a meeting is entered; uses the captured values.
    void applyMeetingCustomization();

private:
    JoinMeetingDlgHandler();

    // Guards the values below: written on the GUI thread, read on the engine's.
    mutable QMutex m_mutex;
    QString m_createRequestUuid;
    QString m_customUserId;
    bool m_customSubtitle = true;
};

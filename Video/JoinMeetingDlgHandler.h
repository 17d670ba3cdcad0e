#pragma once

#include <QObject>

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

private:
    JoinMeetingDlgHandler();
};

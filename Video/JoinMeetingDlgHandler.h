#pragma once

#include <QObject>

// The create/join/quick-start controller.
class JoinMeetingDlgHandler : public QObject
{
    Q_OBJECT
public:
    static JoinMeetingDlgHandler* instance();

private:
    JoinMeetingDlgHandler();
};

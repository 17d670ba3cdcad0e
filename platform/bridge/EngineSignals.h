#pragma once

#include <QObject>

// The meeting engine's events as Qt signals, on the GUI thread.
class EngineSignals : public QObject
{
    Q_OBJECT
public:
    static EngineSignals* instance();

signals:
    // The meeting was left.
    void leaveMeeting(int reason);

private:
    EngineSignals();
};

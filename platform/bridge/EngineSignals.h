#pragma once

#include "platform/bridge/MeetSdkConfInfo.h"

#include <QObject>
#include <QString>

// The one object through which the meeting engine's results and notifications reach the program. It
// belongs to the GUI thread; signals emitted on the engine's threads reach their listeners queued.
class EngineSignals : public QObject
{
    Q_OBJECT
public:
    // The process-wide hub, created on first use (the session object's constructor, GUI thread).
    static EngineSignals* instance();
    // Registers the records of the signals below for queued delivery; start-up calls it, the hub does too.
    static void registerMetaTypes();

signals:
    // An engine result arrived, with its code. Kept for listeners; the invoker's waits end on the result
    // of their own operation (EngineResultStore::operationEnded).
    void async_call_end(int code);
    void notify_kickedOut();
    void show_external_confInfoWnd(int x, int y);
    void notify_meetListFlush(QList<MeetSdkConfInfo> list);
    void notify_meetHistoryListFlush();
    void notify_invite();
    void meetingPre();
    void meetingGo();
    void leaveMeeting(int reason);
    void sdkLoginEnd(int state);
    void joinHistory(QString number, QString subject);
    void makeLocalRecord(QString a, QString b, QString c);
    void shareStateChanged(bool sharing);
    void hideFloatWindow();
    // The notifications below carry work for the pages; their listeners act on the GUI thread.
    // The engine begins to enter a meeting (the in-meeting interface is about to show).
    void meetingEntering();
    // The engine has entered the meeting `confId`.
    void meetingEntered(QString confId);
    // The conference the user is in runs.
    void conferenceRunning();
    // The local user's state in the meeting changed.
    void selfStateChanged(int state);
    // The user pressed the share button that the program added to the engine's toolbar.
    void shareButtonClicked();

private:
    EngineSignals();
};

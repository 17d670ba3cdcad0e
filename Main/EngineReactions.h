#pragma once

#include <QObject>
#include <QString>

// What the pages do when the meeting engine reports: listens to EngineSignals on the GUI thread, looks up
// the page or window it needs when a notification arrives and drops the work when that does not exist.
// One is made when the pages install their hooks (PageHooks), a child of the session object.
class EngineReactions : public QObject
{
    Q_OBJECT
public:
    explicit EngineReactions(QObject* parent = nullptr);

private:
    void onMeetingEntering();
    void onMeetingEntered(const QString& confId);
    void onConferenceRunning();
    void onSelfStateChanged(int state);
    void onShareButtonClicked();
};

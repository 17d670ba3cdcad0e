#pragma once

#include <QJsonObject>
#include <QObject>

// Turns one server notice into its effect: a refreshed rolling notice, an update check, a log upload,
// a forced logout with its message, a changed user record or pushed settings, a refreshed recording
// list or a service-plan message. Runs on the GUI thread; acts only while a user is logged in and when
// the notice's "curEnv" is the user's "xlocation".
class MeettingController : public QObject
{
    Q_OBJECT
public:
    explicit MeettingController(QObject* parent = nullptr);

    void handleNotice(const QJsonObject& notice);
};

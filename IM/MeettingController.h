#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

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

private:
    // Each kind of notice; true when `type` is of that kind (and so was handled).
    bool sessionNotice(const QString& type, const QJsonObject& data);
    bool recordNotice(const QString& type, const QJsonObject& data);
    bool rightsNotice(const QString& type, const QJsonObject& data);
    void serviceNotice(const QString& type, const QJsonObject& data);
    // The meeting defaults the service pushed, into the settings file.
    static void takeUserSettings(const QJsonObject& data);
};

#pragma once

#include <QJsonObject>

// Judges the service's update offer: up to date, optional or forced update.
class CheckUpdates
{
public:
    // `answer` holds "version", "versionDescription", "url" and "appCode".
    static void check(const QJsonObject& answer, bool fromSession);
    // Asks the service for the current client package; with reportFailures a failed check says so.
    static void checkApp(bool reportFailures);
};

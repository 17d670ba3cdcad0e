#pragma once

#include <QJsonObject>
#include <QString>

// Judges the service's update offer: up to date, optional or forced update.
class CheckUpdates
{
public:
    // `answer` holds "version", "versionDescription", "url", "appCode" and "md5". With `quiet` only a
    // forced update is offered.
    static void check(const QJsonObject& answer, bool quiet);
    // Asks the service for the current client package; with reportFailures a failed check says so.
    static void checkApp(bool reportFailures);
    // The user chose to update: every other window and the tray icon go, and the one download window
    // fetches, checks and installs the package (shown again when it exists already).
    static void openDownload(const QString& url, const QString& version, const QString& md5);

private:
    static void offer(const QJsonObject& answer);
};

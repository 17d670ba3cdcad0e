#pragma once

#include <QString>

// The start-up's settings steps, run once each on the GUI thread before the event loop, in this order.
// None reports a failure: the program goes on with what it has.

// Makes the program's folders user-only before anything writes there: the data folder (app-data folder)
// is made 0700 when missing, and it, its vendor folder, the vendor's settings folder (the launch address)
// and every folder below them lose the permissions of group and others an earlier version or another
// part left. A data folder where no file can be made is reported to the user (StorageProblems). Runs
// first, before the crash hook starts.
void prepareDataFolders();
// Loads the settings file (app-data folder + "/Tessaly.ini") and drops the stored login of an older
// client whose record this one cannot read (see storedLoginOutdated).
void initConfigFile();
// The application-wide network proxy from "Proxy/protocol", "Proxy/status" and "Proxy/connection".
void initProxy();
// Opens the application log (channel 0) and the SDK log (channel 1) under app-data folder + "/tslog".
void initLogChannels();
// Initialises the meeting engine with the installation's key, today's engine log folder and `language`
// (the stored "CN" setting as read).
void initMeetingSdk(const QString& language);

// The client version ("2.4.2").
QString clientVersion();
// Whether a settings file last written by client `stored` loses its stored login under client `current`.
bool storedLoginOutdated(const QString& stored, const QString& current);

// The restart marker "--restarted=<pid>" that a restarting instance gives the new one. For a marker,
// waits until that process has ended (at most `limitMs`; `noNumberMs` when the marker holds no process
// number) and returns true; other text returns false at once.
bool waitForRestartMarker(const QString& firstArgument, int limitMs = 10000, int noNumberMs = 1500);
QString restartMarker();

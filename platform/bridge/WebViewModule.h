#pragma once

#include "platform/bridge/WebViewHost.h"
#include "QsLog/Logger.h"

class QWebEngineProfile;

// Inside the web view module: the program's functions and the shared profile of every view.
namespace WebViewModule {
const WebViewHost& host();
void log(int level, const QString& line);
// The profile every view uses, set up from the host's settings on the first call.
QWebEngineProfile* profile();
// Every view announces itself here and leaves here. When the last one has gone (with its page and so its
// render process), what the web engine freed is handed back to the system.
void viewCreated();
void viewDestroyed();
}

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
}

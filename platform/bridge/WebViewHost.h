#pragma once

#include "platform/bridge/WebEngineSetup.h"

#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

// What the web view module takes from the program. The module carries everything of Qt WebEngine and is
// loaded with the first view, so a run that shows no page never loads the web engine's libraries; it
// links nothing of the program's own libraries, so logging and the origin and certificate rules come in
// as functions.
struct WebViewHost
{
    WebEngineSetup::Config config;
    std::function<void(int level, const QString& line)> log;
    std::function<QString(const QUrl& url)> originOf;
    // Whether a document of `origin` may call the client.
    std::function<bool(const QString& origin)> originAllowed;
    // Whether a chain the web engine refused verifies for `host` under the program's own trust.
    std::function<bool(const QList<QSslCertificate>& chain, const QString& host)> certificateVerifies;
    // Called once, when the first view has applied the settings to the web engine.
    std::function<void()> profileApplied;
};

// The module's one entry point: a new view (an ROdEriZoda) for `parent`. `host` outlives every view.
using CreateWebViewFunction = QWidget* (*)(const WebViewHost* host, QWidget* parent);
#define TESSALY_CREATE_WEB_VIEW "tessalyCreateWebView"

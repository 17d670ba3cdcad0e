#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// The origins whose pages may call the client through the page bridge: those of the installation's
// service base address ("service/base_url"), its web pages ("service/web_origin") and, when set, the
// AI assistant's host ("service/ai_host", a host, host:port or full address; https when no scheme).
class WebOrigins
{
public:
    // "scheme://host[:port]" in lower case, the scheme's default port left out; empty for anything but
    // an http or https address with a host.
    static QString originOf(const QUrl& url);
    static QString originOf(const QString& text) { return originOf(QUrl(text)); }
    // Read from the installation settings at each call, so a changed setting applies at once.
    static QStringList allowed();
    static bool isAllowed(const QString& origin);
};

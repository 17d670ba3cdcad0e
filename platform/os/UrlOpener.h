#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

// The two ways the program hands a page to another program: the desktop's URL handler and a browser
// started directly with an argument list (never through a shell). Tests replace both to record the calls.
class UrlOpener
{
public:
    using SystemOpener = std::function<bool(const QUrl& url)>;
    using ProcessStarter = std::function<bool(const QString& program, const QStringList& arguments)>;

    static bool openWithSystem(const QUrl& url);
    static bool startDetached(const QString& program, const QStringList& arguments);

    // An empty function restores the real one.
    static void setSystemOpener(SystemOpener opener);
    static void setProcessStarter(ProcessStarter starter);
};

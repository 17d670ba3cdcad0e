#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

// The two ways the program hands a page to another program: the desktop's opener (DesktopOpener: its
// output captured, a failure told when it ends) and a browser started directly with an argument list
// (never through a shell).
class UrlOpener
{
public:
    // What the opener printed when it failed; it may hold the whole address.
    using Failed = std::function<void(const QString& output)>;

    // False when the opener could not start (`failed` has run then); true when it went to the opener,
    // whose failure reaches `failed` later.
    static bool openWithSystem(const QUrl& url, Failed failed = {});
    static bool startDetached(const QString& program, const QStringList& arguments);
};

#pragma once

#include <QString>

// The uninstall page's address that the installer's removal step opens ("LaunchURL" in the user's
// "Norvane/Tessaly" settings, group "Settings", kept in the desktop's native settings format:
// ~/.config/Norvane/Tessaly.conf here).
class LaunchUrlStore
{
public:
    static bool hasLaunchUrl();
    // Stores the address; true when it was written whole. A failed write (a full disk) leaves the file as
    // it was.
    static bool writeLaunchUrl(const QString& url);
};

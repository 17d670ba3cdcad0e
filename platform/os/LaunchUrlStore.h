#pragma once

#include <QString>

// The uninstall page's address that the installer's removal step opens ("LaunchURL" in the user's
// "Norvane/Tessaly" settings, group "Settings", kept in the desktop's native settings format:
// ~/.config/Norvane/Tessaly.conf here).
class LaunchUrlStore
{
public:
    static bool hasLaunchUrl();
    // Stores the address; true when the store reports no error after writing it through.
    static bool writeLaunchUrl(const QString& url);
};

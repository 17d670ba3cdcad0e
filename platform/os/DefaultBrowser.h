#pragma once

#include <QString>

// The desktop's default web browser (freedesktop.org settings): the desktop entry that xdg-settings
// (or xdg-mime for the http scheme) names, and the program its Exec line starts.
class DefaultBrowser
{
public:
    // "firefox.desktop" and the like; empty when the desktop names none or the tools are missing.
    static QString desktopEntryId();
    // The absolute path of an existing executable; empty when none is found.
    static QString executablePath();

private:
    static QString runQuery(const QString& program, const QStringList& arguments);
    static QString execLine(const QString& desktopFile);
};

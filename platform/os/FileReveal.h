#pragma once

#include <QString>

#include <functional>

// Shows a file in the desktop's file manager, selected: the file manager's D-Bus interface
// (org.freedesktop.FileManager1.ShowItems with the file's URI) when one runs on the session bus, else the
// file's folder through the system opener. Tests replace the whole reveal or the D-Bus service name.
class FileReveal
{
public:
    using Revealer = std::function<bool(const QString& path)>;

    // False when no file exists at `path`; true otherwise, whether or not a program showed it.
    static bool showFileInFolder(const QString& path);

    // An empty function restores the real reveal.
    static void setRevealer(Revealer revealer);
    // The bus name asked (org.freedesktop.FileManager1 unless set; empty restores it).
    static void setServiceName(const QString& name);
};

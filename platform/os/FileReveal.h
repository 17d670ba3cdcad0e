#pragma once

#include <QString>

#include <functional>

// Shows a file in the desktop's file manager, selected: the file manager's D-Bus interface
// (org.freedesktop.FileManager1.ShowItems with the file's URI) when one runs on the session bus, else the
// file's folder through the system opener, whose output is captured (UrlOpener).
class FileReveal
{
public:
    using NotShown = std::function<void()>;

    // False when no file exists at `path`; true otherwise. `notShown` runs later when neither the file
    // manager nor the system opener showed the folder.
    static bool showFileInFolder(const QString& path, NotShown notShown = {});
};

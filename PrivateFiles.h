#pragma once

#include <QFileDevice>
#include <QString>

// Files of the program that hold the user's data (the settings file with the stored login, the meeting
// database, the logs) are the user's alone: files 0600 and folders 0700 whatever the umask, and a file
// that an earlier version left open to others is tightened when it is next written.
class PrivateFiles
{
public:
    static constexpr QFileDevice::Permissions kFilePermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

    // Creates `folder` with every missing parent as 0700. Folders that already exist are left as they are
    // (a parent may be the user's own, shared folder). True when `folder` is a folder afterwards.
    static bool makeFolder(const QString& folder);

    // Makes sure `path` exists as a user-only file before it is opened for writing: created empty as
    // 0600 when missing, an existing file loses every permission of group and others. The folder must
    // exist. False when it cannot be created or is not a regular file; a mode that cannot be changed (a
    // file system without modes) is no failure.
    static bool prepareFile(const QString& path);
};

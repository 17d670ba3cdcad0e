#pragma once

#include <QByteArray>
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

    // Who may read a file that writeFile() writes: the user alone (the program's own files), or whoever the
    // umask lets (a file the user saves where he chose; an existing file keeps its mode).
    enum class Access { UserOnly, AsUmask };

    // Replaces `path` by a file holding `content`, through a temporary file beside it that takes the old
    // file's place only when every byte of it was written: a full disk or a file-size limit leaves the old
    // file whole. False with the reason in `error` (when given) otherwise.
    static bool writeFile(const QString& path, const QByteArray& content, QString* error = nullptr,
                          Access access = Access::UserOnly);

    // Takes every permission of group and others from `folder` and from each folder below it (links are
    // not followed). Files keep their modes: inside user-only folders nobody else reaches them. False
    // when `folder` is missing or a mode could not be changed.
    static bool narrowFolders(const QString& folder);

    // Whether a file can be created in `folder` (made first, user-only, when missing); the reason in
    // `error` when not.
    static bool canWriteIn(const QString& folder, QString* error = nullptr);
};

#include "PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

bool PrivateFiles::makeFolder(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    const QString absolute = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (QFileInfo(absolute).isDir())
        return true;
    const QString parent = QFileInfo(absolute).path();
    if (parent != absolute && !makeFolder(parent))
        return false;
    // mkdir's mode is masked by the umask, which can only take bits away from 0700.
    const QByteArray native = QFile::encodeName(absolute);
    return ::mkdir(native.constData(), 0700) == 0 || (errno == EEXIST && QFileInfo(absolute).isDir());
}

bool PrivateFiles::prepareFile(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0600);
    if (fd < 0)
        return false;
    struct stat st{};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    // Best effort: a file system without modes (a FAT stick) still gets its logs and settings.
    if (regular && (st.st_mode & 077))
        ::fchmod(fd, st.st_mode & 0700);
    ::close(fd);
    return regular;
}

bool PrivateFiles::writeFile(const QString& path, const QByteArray& content, QString* error, Access access)
{
    QSaveFile file(path);
    const auto failed = [&](const QString& reason) {
        // The temporary file goes; the old file was never touched.
        file.cancelWriting();
        if (error)
            *error = reason;
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return failed(file.errorString());
    if (access == Access::UserOnly)
        file.setPermissions(kFilePermissions); // best effort, as on a file system without modes
    if (file.write(content) != content.size())
        return failed(file.errorString());
    // The data must be on disk before the rename: QSaveFile's commit() flushes its buffer but still puts
    // the temporary file in place when that flush fails (no space left, a file-size limit).
    if (!file.flush() || file.error() != QFileDevice::NoError)
        return failed(file.errorString());
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

namespace {

// Narrows the folder `path` (already known to be one, not a link) and the folders below it.
bool narrowTree(const std::string& path, mode_t mode)
{
    bool ok = !(mode & 077) || ::chmod(path.c_str(), mode & 07700) == 0;
    DIR* folder = ::opendir(path.c_str());
    if (!folder)
        return false;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || (entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN))
            continue;
        const std::string child = path + '/' + name;
        struct stat st{};
        if (::lstat(child.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            ok = narrowTree(child, st.st_mode) && ok;
    }
    ::closedir(folder);
    return ok;
}

} // namespace

bool PrivateFiles::narrowFolders(const QString& folder)
{
    const std::string root = QFile::encodeName(folder).toStdString();
    struct stat st{};
    return ::lstat(root.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && narrowTree(root, st.st_mode);
}

bool PrivateFiles::canWriteIn(const QString& folder, QString* error)
{
    if (!makeFolder(folder)) {
        if (error)
            *error = QStringLiteral("the folder cannot be made");
        return false;
    }
    QTemporaryFile probe(folder + QStringLiteral("/.write-check-XXXXXX"));
    if (!probe.open()) {
        if (error)
            *error = probe.errorString();
        return false;
    }
    return true;
}

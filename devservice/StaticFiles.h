#pragma once

#include "ScriptedAnswer.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <mutex>
#include <optional>

// Files the service offers for download with GET: single files put in memory, a folder on disk under a
// path prefix, and redirects from one path to another address.
class StaticFiles
{
public:
    // Serves the files below `dir` as `prefix` + relative path ("/files/" by default).
    void setRoot(const QString& dir, const QString& prefix = QStringLiteral("/files/"));
    void addFile(const QString& path, const QByteArray& content, const QByteArray& contentType = QByteArray());
    // `location` is an absolute address or a path of this service.
    void addRedirect(const QString& path, const QByteArray& location, int httpStatus = 302);
    void remove(const QString& path);
    void clear();

    // The answer to a GET of `path`: the file, a redirect, 404 for a missing file below the root prefix,
    // or nothing when the path is none of these.
    std::optional<ScriptedAnswer> answer(const QString& path) const;

    static QByteArray contentTypeFor(const QString& fileName);

private:
    std::optional<ScriptedAnswer> fromRoot(const QString& path) const;

    struct File {
        QByteArray content;
        QByteArray contentType;
    };
    struct Redirect {
        QByteArray location;
        int status = 302;
    };
    mutable std::mutex mutex_;
    QHash<QString, File> files_;
    QHash<QString, Redirect> redirects_;
    QString root_;
    QString prefix_;
};

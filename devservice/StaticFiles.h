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
    // The answer to a GET of `path` with the request's "Range" header (may be empty), written by the
    // service itself (a stream answer): 200 with the whole file, 206 with "Content-Range" for one range
    // "bytes=<first>-[<last>]" or "bytes=-<suffix>", 416 with "Content-Range: bytes */<size>" for a range
    // that starts at or after the end; several ranges or an unreadable header get the whole file. Files
    // below the root are read piece by piece while they are sent. Redirects and 404 as answer() gives them.
    std::optional<ScriptedAnswer> download(const QString& path, const QByteArray& range) const;

    static QByteArray contentTypeFor(const QString& fileName);

private:
    std::optional<ScriptedAnswer> fromRoot(const QString& path) const;
    // The canonical path of a file below the root for `path`; empty with `notFound` set when the path
    // lies below the prefix but names no such file, empty without it when the path is not the root's.
    QString rootFile(const QString& path, bool* notFound) const;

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

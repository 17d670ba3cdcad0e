#pragma once

#include <QByteArray>
#include <QString>

// The network event log "lNetLogs.txt" (compact JSON objects, each followed by ",") and its upload copy
// "lNetLogs_tmp.txt" in one folder. The copy holds the entries of an upload until the service has
// accepted them, so a failed upload loses nothing: the next upload sends the copy again together with
// the entries written since. Both files are capped at kMaxBytes; when full, the oldest entries go.
// Not thread-safe: the owner serialises every call (LogReport's report mutex).
class NetLogFile
{
public:
    static constexpr qint64 kMaxBytes = 1024 * 1024;

    explicit NetLogFile(const QString& folder);

    QString folder() const { return m_folder; }
    QString logPath() const;
    QString copyPath() const;

    // Creates the folder (one level) when it does not exist.
    bool ensureFolder() const;
    // Appends one entry, creating the folder with its parents when missing. False when it could not be written.
    bool append(const QByteArray& entry);
    // Moves the log's entries behind those of the upload copy and empties the log. False (nothing
    // changed) when neither file exists or the copy cannot be written; otherwise `content` is the copy.
    bool prepareUpload(QByteArray* content);
    // The service accepted the copy.
    void removeCopy();

    // The JSON array text of an upload: the entries without their last comma, in brackets.
    static QByteArray uploadBody(const QByteArray& content);
    // The newest whole entries of `content` that fit in `limit` bytes.
    static QByteArray keepNewest(const QByteArray& content, qint64 limit);

private:
    static QByteArray readAll(const QString& path);
    static bool writeWhole(const QString& path, const QByteArray& content);

    QString m_folder;
};

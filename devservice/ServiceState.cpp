/*
 * Restores the service's data from a JSON file and writes it back on changes. open() has to run
 * before keep(): it tries for the lock file, and only a held lock lets keep() register save() with
 * the data. The lock stays in lock_ for the life of the object.
 */
#include "ServiceState.h"

#include "SeedData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

ServiceState::ServiceState(SeedData& data, const QString& file) : data_(data), file_(file) {}

ServiceState::~ServiceState() = default;

QString ServiceState::open()
{
    // The lock file lies beside the state file, and QLockFile cannot create it in a directory that
    // does not exist.
    QDir().mkpath(QFileInfo(file_).absolutePath());
    QString note;
    auto lock = std::make_unique<QLockFile>(file_ + QStringLiteral(".lock"));
    // Only a dead holder makes the lock stale, however long the other service runs.
    lock->setStaleLockTime(0);
    // A timeout of 0 tries once and does not wait for the other holder.
    if (lock->tryLock(0)) {
        lock_ = std::move(lock);
    } else {
        qint64 pid = 0;
        QString host;
        QString app;
        lock->getLockInfo(&pid, &host, &app);
        note = QStringLiteral("state file %1 is kept by another service (pid %2): this one keeps nothing")
                   .arg(file_)
                   .arg(pid);
    }

    QFile in(file_);
    if (in.exists()) {
        QString why;
        if (!in.open(QIODevice::ReadOnly)) {
            why = in.errorString();
        } else {
            QJsonParseError parseError;
            const QJsonDocument doc = QJsonDocument::fromJson(in.readAll(), &parseError);
            in.close();
            if (!doc.isObject())
                why = parseError.error != QJsonParseError::NoError ? parseError.errorString() : QStringLiteral("not a JSON object");
            else
                data_.restore(doc.object(), &why);
        }
        if (!why.isEmpty()) {
            const QString aside = file_ + QStringLiteral(".bad");
            // Without the lock the file belongs to the other service, so it is read but not moved.
            if (lock_) {
                // QFile::rename does not overwrite, so an older ".bad" file has to go first.
                QFile::remove(aside);
                QFile::rename(file_, aside);
            }
            note = QStringLiteral("state file %1 is unreadable (%2): starting from the seed%3")
                       .arg(file_, why, lock_ ? QStringLiteral(", the file is kept as %1").arg(aside) : QString());
        }
    }
    return note;
}

void ServiceState::keep()
{
    if (lock_)
        data_.keepChanges([this] { save(); });
}

void ServiceState::save()
{
    // One writer at a time, each with the state as it is then: the last write holds the last change.
    std::lock_guard<std::mutex> lock(writeMutex_);
    QSaveFile out(file_);
    if (!out.open(QIODevice::WriteOnly))
        return;
    // QSaveFile writes to a temporary file that commit() puts in place of the old one, so a failed
    // write leaves the previous state readable.
    out.write(QJsonDocument(data_.keptState()).toJson(QJsonDocument::Indented));
    out.commit();
}

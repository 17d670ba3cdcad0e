#pragma once

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

// Failures to keep the user's data that the user must hear of (the settings file with the stored login
// not saved, log lines lost, the data folder not writable). Each kind is announced once a run, with the
// file or folder it concerns; whoever shows it finds the ones announced before it started in problems().
// Thread-safe: the settings file and the logs are written on worker threads.
class StorageProblems : public QObject
{
    Q_OBJECT
public:
    enum Kind { SettingsNotSaved, LogsNotWritten, FolderUnwritable };
    Q_ENUM(Kind)

    struct Problem
    {
        Kind kind;
        QString path;
    };

    static StorageProblems* instance();

    // The first report of a kind is kept and announced through problem() (emitted on the caller's
    // thread); later ones of that kind are dropped. True when this report was the first.
    bool report(Kind kind, const QString& path);
    QList<Problem> problems() const;

signals:
    void problem(StorageProblems::Kind kind, const QString& path);

private:
    explicit StorageProblems(QObject* parent = nullptr);

    mutable QMutex mutex;
    QList<Problem> reported;
};

#pragma once

#include "StorageProblems.h"

#include <QObject>
#include <QSet>

// Tells the user, once a run for each kind, that data cannot be kept: the settings file (with the stored
// login) not saved, log lines lost, the data folder not writable. A box over the main window names the
// file or folder. Problems reported before it was made are shown as well.
class StorageWarning : public QObject
{
    Q_OBJECT
public:
    explicit StorageWarning(QObject* parent = nullptr);

    static QString title(StorageProblems::Kind kind);
    static QString text(StorageProblems::Kind kind, const QString& path);

private:
    void show(StorageProblems::Kind kind, const QString& path);

    QSet<int> m_shown;
};

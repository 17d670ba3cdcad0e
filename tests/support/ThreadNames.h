#pragma once

#include <QDir>
#include <QFile>
#include <QString>

namespace ThreadNames {
// Threads of this process with that name, as /proc shows them.
inline int count(const QString& name)
{
    int n = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && QString::fromUtf8(comm.readAll()).trimmed() == name)
            ++n;
    }
    return n;
}
} // namespace ThreadNames

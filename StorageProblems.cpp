/*
 * Stores the first report of each kind under the mutex and emits the signal after releasing it.
 */
#include "StorageProblems.h"

#include <QMutexLocker>

StorageProblems::StorageProblems(QObject* parent) : QObject(parent)
{
    // Queued connections can carry Kind between threads only once it is registered under this
    // name.
    qRegisterMetaType<StorageProblems::Kind>("StorageProblems::Kind");
}

StorageProblems* StorageProblems::instance()
{
    static StorageProblems* const problems = new StorageProblems; // lives until the process ends
    return problems;
}

bool StorageProblems::report(Kind kind, const QString& path)
{
    {
        QMutexLocker locker(&mutex);
        for (const Problem& known : reported) {
            if (known.kind == kind)
                return false;
        }
        reported.append({kind, path});
    }
    // Emitted unlocked: a directly connected slot may call problems(), which would deadlock on
    // this non-recursive mutex.
    emit problem(kind, path);
    return true;
}

QList<StorageProblems::Problem> StorageProblems::problems() const
{
    QMutexLocker locker(&mutex);
    return reported;
}

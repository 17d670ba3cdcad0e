#include "Tools/util/DeviceInfo.h"

#include "platform/os/DiskSerials.h"
#include "platform/os/ProcessorInfo.h"

#include <QCryptographicHash>
#include <QFuture>
#include <QFutureWatcher>
#include <QtConcurrentRun>

namespace {
// The one computation of the process, started by its first user.
QFuture<QString> computation()
{
    static const QFuture<QString> id = QtConcurrent::run([] { return DeviceInfo::hashIdentity(DeviceInfo::machineIdentity()); });
    return id;
}
} // namespace

QString DeviceInfo::deviceId() { return computation().result(); }

void DeviceInfo::prefetch() { computation(); }

void DeviceInfo::whenKnown(QObject* context, std::function<void(const QString& id)> ready)
{
    const QFuture<QString> id = computation();
    if (id.isFinished()) {
        ready(id.result());
        return;
    }
    // The watcher lives with the context, so a context gone first takes the call with it.
    auto* watcher = new QFutureWatcher<QString>(context);
    QObject::connect(watcher, &QFutureWatcher<QString>::finished, context, [watcher, ready = std::move(ready)] {
        watcher->deleteLater();
        ready(watcher->result());
    });
    watcher->setFuture(id);
}

QByteArray DeviceInfo::machineIdentity()
{
    return composeIdentity(ProcessorInfo::wmiProcessorId(ProcessorInfo::leaf1()), DiskSerials::query(),
                           NetworkAdapters::listAdapters());
}

QByteArray DeviceInfo::composeIdentity(const QByteArray& processorPiece, const QByteArray& diskPiece,
                                       const QList<AdapterRecord>& adapters)
{
    QByteArray identity = processorPiece + diskPiece;
    for (const AdapterRecord& adapter : NetworkAdapters::physicalAdapters(adapters)) {
        if (adapter.operStatus == 0)
            identity += NetworkAdapters::macText(adapter.hardwareAddress);
    }
    return identity;
}

QString DeviceInfo::hashIdentity(const QByteArray& identity)
{
    // Through QString and back, as the identity has always been hashed (its pieces are ASCII in practice).
    const QByteArray bytes = QString::fromUtf8(identity).toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha3_256).toHex().toUpper());
}

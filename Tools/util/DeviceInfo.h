#pragma once

#include "platform/os/NetworkAdapters.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

// The "deviceId" of login and registration requests: SHA3-256, in upper-case hex, of a machine identity
// made of the processor id, the disk serials and the MAC addresses of the connected physical adapters.
class DeviceInfo : public QObject
{
    Q_OBJECT
public:
    // 64 upper-case hex digits. Computed once per process on a worker thread (it starts lsblk and waits
    // for it) and kept; waits for a computation in progress, so the GUI thread asks through whenKnown.
    static QString deviceId();
    // Starts the computation on a worker thread unless it has started already (at start-up, so that the
    // first login finds the id known).
    static void prefetch();
    // Calls `ready` with the id on `context`'s thread: at once when it is known, else when its computation
    // ends (started now if it was not). Nothing when `context` is gone by then.
    static void whenKnown(QObject* context, std::function<void(const QString& id)> ready);

    // The identity text of this machine, read afresh.
    static QByteArray machineIdentity();
    // The identity text from its pieces: processor piece, disk piece, then the MAC text of every adapter
    // that is physical and up, in the given order.
    static QByteArray composeIdentity(const QByteArray& processorPiece, const QByteArray& diskPiece,
                                      const QList<AdapterRecord>& adapters);
    // The device id of an identity text.
    static QString hashIdentity(const QByteArray& identity);

private:
    using QObject::QObject;
};

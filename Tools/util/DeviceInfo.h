#pragma once

#include "platform/os/NetworkAdapters.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

// The "deviceId" of login and registration requests: SHA3-256, in upper-case hex, of a machine identity
// made of the processor id, the disk serials and the MAC addresses of the connected physical adapters.
class DeviceInfo : public QObject
{
    Q_OBJECT
public:
    // 64 upper-case hex digits. Computed once per process (it starts lsblk) and kept.
    static QString deviceId();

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

#include "Tools/util/DeviceInfo.h"

#include "platform/os/DiskSerials.h"
#include "platform/os/ProcessorInfo.h"

#include <QCryptographicHash>

QString DeviceInfo::deviceId()
{
    static const QString id = hashIdentity(machineIdentity());  // thread-safe, once per process
    return id;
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

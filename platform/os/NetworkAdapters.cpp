/*
 * Lists the interfaces Qt reports, adds what sysfs tells about each, and separates virtual from
 * physical ones by device path or vendor prefix. The filter works on the finished records and
 * reads nothing from the system.
 */
#include "platform/os/NetworkAdapters.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkInterface>

namespace {
const char kSysfsNet[] = "/sys/class/net";

// Vendor prefixes of virtual machines' network adapters (VMware, Parallels, Virtual PC, Xen, VirtualBox).
const unsigned char kVirtualPrefixes[][3] = {
    {0x00, 0x05, 0x69}, {0x00, 0x0C, 0x29}, {0x00, 0x50, 0x56}, {0x00, 0x1C, 0x14}, {0x00, 0x1C, 0x42},
    {0x00, 0x03, 0xFF}, {0x00, 0x0F, 0x4B}, {0x00, 0x16, 0x3E}, {0x08, 0x00, 0x27},
};
}  // namespace

QList<AdapterRecord> NetworkAdapters::listAdapters()
{
    const QString sysfsNet = QLatin1String(kSysfsNet);
    QList<AdapterRecord> adapters;
    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
        AdapterRecord record;
        record.name = iface.name();
        record.index = quint32(iface.index());
        // The sysfs entry is a link; resolving it gives the device path that isVirtualAdapter()
        // searches. It is empty when the entry does not exist.
        record.description = QFileInfo(sysfsNet + QLatin1Char('/') + record.name).canonicalFilePath();
        // fromHex() skips the colons between the bytes.
        record.hardwareAddress = QByteArray::fromHex(iface.hardwareAddress().toLatin1());
        record.operStatus = adapterOperStatus(sysfsNet, record.name);
        adapters.append(record);
    }
    return adapters;
}

QList<AdapterRecord> NetworkAdapters::physicalAdapters(const QList<AdapterRecord>& adapters)
{
    QList<AdapterRecord> physical;
    for (const AdapterRecord& adapter : adapters) {
        if (!isVirtualAdapter(adapter))
            physical.append(adapter);
    }
    return physical;
}

int NetworkAdapters::adapterOperStatus(const QString& sysfsNetDir, const QString& name)
{
    // The name becomes one path component, so a name that could lead out of the folder counts as
    // unreadable.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.')))
        return -2;
    QFile file(sysfsNetDir + QLatin1Char('/') + name + QStringLiteral("/operstate"));
    if (!file.open(QIODevice::ReadOnly))
        return -2;
    return operStatusFromText(file.read(64));
}

int NetworkAdapters::operStatusFromText(const QByteArray& operstate)
{
    // Other states count as not up, "unknown" included, which the loopback interface usually
    // reports.
    return operstate.trimmed() == "up" ? 0 : -1;
}

bool NetworkAdapters::isVirtualAdapter(const AdapterRecord& adapter)
{
    if (adapter.description.toLower().contains(QLatin1String("virtual")))
        return true;
    const QByteArray& mac = adapter.hardwareAddress;
    // Without a full prefix, as for an interface with no hardware address, the path alone decides.
    if (mac.size() < 3)
        return false;
    for (const auto& prefix : kVirtualPrefixes) {
        // The cast matters where char is signed: a byte of 0x80 or more would otherwise compare as
        // negative.
        if (uchar(mac.at(0)) == prefix[0] && uchar(mac.at(1)) == prefix[1] && uchar(mac.at(2)) == prefix[2])
            return true;
    }
    return false;
}

QByteArray NetworkAdapters::macText(const QByteArray& hardwareAddress)
{
    QByteArray six = hardwareAddress.left(6);
    // left(6) caps the size, so the fill count is never negative; 00 0C 29 gives
    // "00-0C-29-00-00-00".
    six.append(QByteArray(6 - six.size(), '\0'));
    return six.toHex('-').toUpper();
}

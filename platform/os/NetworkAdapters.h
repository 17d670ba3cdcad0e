#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One network adapter as the device identity sees it.
struct AdapterRecord
{
    QString name;                // interface name, e.g. "eth0"
    quint32 index = 0;           // interface index
    QString description;         // the device's sysfs path; software devices live under ".../virtual/..."
    QByteArray hardwareAddress;  // raw bytes
    int operStatus = -2;         // 0 up, -1 not up, -2 unreadable
};

// The machine's network adapters, from QNetworkInterface and /sys/class/net.
class NetworkAdapters
{
public:
    // Every interface in the system's order, with its description and operational status.
    static QList<AdapterRecord> listAdapters();
    // `adapters` without the virtual ones, in the same order.
    static QList<AdapterRecord> physicalAdapters(const QList<AdapterRecord>& adapters);

    // 0 when the interface is up, -1 when it is not, -2 when its state cannot be read.
    static int adapterOperStatus(const QString& sysfsNetDir, const QString& name);
    // The same for the content of an "operstate" file.
    static int operStatusFromText(const QByteArray& operstate);

    // Software adapters (description mentions "virtual") and the adapters of known virtual machines
    // (by their vendor prefix) do not identify the machine.
    static bool isVirtualAdapter(const AdapterRecord& adapter);

    // The first six bytes of a hardware address as "AA-BB-CC-DD-EE-FF" (missing bytes read as zero).
    static QByteArray macText(const QByteArray& hardwareAddress);
};

/*
 * Runs lsblk, waits for it and joins the serials of its "disk" rows into one byte string without
 * separators. A failed run gives the same empty result as disks without serials, so a caller
 * cannot tell the two apart.
 */
#include "platform/os/DiskSerials.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

QByteArray DiskSerials::query()
{
    const QString lsblk = QStandardPaths::findExecutable(QStringLiteral("lsblk"));
    if (lsblk.isEmpty())
        return QByteArray();
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(lsblk, {QStringLiteral("-J"), QStringLiteral("-d"), QStringLiteral("-o"),
                          QStringLiteral("NAME,TYPE,SERIAL")});
    // Gives the child end of file on its standard input.
    process.closeWriteChannel();
    // lsblk only reads sysfs and the udev database; a few seconds is far beyond what it needs.
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(1000);
        return QByteArray();
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QByteArray();
    return parseLsblkJson(process.readAllStandardOutput());
}

QByteArray DiskSerials::parseLsblkJson(const QByteArray& output)
{
    // Each step yields an empty value on a mismatch, so malformed output ends as an empty array.
    const QJsonArray devices = QJsonDocument::fromJson(output).object().value(QStringLiteral("blockdevices")).toArray();
    QByteArray serials;
    for (const QJsonValue& device : devices) {
        const QJsonObject fields = device.toObject();
        if (fields.value(QStringLiteral("type")).toString() != QLatin1String("disk"))
            continue;
        serials += fields.value(QStringLiteral("serial")).toString().toUtf8();
    }
    // Blanks inside a serial go too: "AB 12" and "CD" give "AB12CD".
    serials.replace(' ', QByteArray()).replace('\n', QByteArray()).replace('\r', QByteArray());
    return serials;
}

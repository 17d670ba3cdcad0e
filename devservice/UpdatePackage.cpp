/*
 * Builds a dummy Debian package in memory and puts it on offer through the service. The same
 * buffer is published as a download and hashed, so the MD5 in the "update" section describes
 * exactly the bytes a client fetches, and the same path names both the file and the url.
 */
#include "UpdatePackage.h"

#include "LocalService.h"
#include "SeedData.h"
#include "StaticFiles.h"

#include <QCryptographicHash>
#include <QJsonObject>

QString UpdatePackage::path() { return QStringLiteral("/files/tessaly_2.5.0_amd64.deb"); }

QString UpdatePackage::version() { return QStringLiteral("2.5.0"); }

QByteArray UpdatePackage::bytes(int size)
{
    QByteArray out(size, Qt::Uninitialized);
    // A zero state would stay zero through the shifts, so the seed must not be 0. Being fixed, it
    // gives the same bytes and MD5 on every run.
    quint32 state = 0x2545F491u;
    for (int i = 0; i < size; ++i) {
        // xorshift32: cheap, fixed and never repeating within a package.
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        out[i] = char(state & 0xff);
    }
    return out;
}

QString UpdatePackage::md5Hex(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

void UpdatePackage::offer(LocalService& service, bool forced)
{
    const QByteArray package = bytes();
    service.files().addFile(path(), package, "application/vnd.debian.binary-package");
    // The section is read, altered and stored back, so fields not named here keep their values.
    QJsonObject update = service.data().section(QStringLiteral("update"));
    update.insert(QStringLiteral("version"), version());
    update.insert(QStringLiteral("versionDescription"),
                  QStringLiteral("1. 会议列表加载更快\n2. 修复了若干问题"));
    update.insert(QStringLiteral("url"), path());
    update.insert(QStringLiteral("appCode"), forced ? 0 : 1);
    update.insert(QStringLiteral("md5"), md5Hex(package));
    service.data().setSection(QStringLiteral("update"), update);
}

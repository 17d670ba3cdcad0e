#pragma once

#include <QByteArray>
#include <QString>

class LocalService;

// A fake client package of bytes of its own, and the update offer that points at it: served below
// "/files/" (with byte ranges) and named by the "update" section, so that the client's update download
// has something to fetch, check and hand to its installer.
class UpdatePackage
{
public:
    static QString path();    // "/files/tessaly_2.5.0_amd64.deb"
    static QString version(); // "2.5.0"
    // `size` bytes of a fixed pattern that differs from byte to byte (no two pieces alike).
    static QByteArray bytes(int size = 3 * 1024 * 1024);
    static QString md5Hex(const QByteArray& bytes);
    // Serves the package and makes the update answer offer it: an optional update (appCode 1) or a forced
    // one (appCode 0). The answer's "url" is a path, which the service completes with its own address.
    static void offer(LocalService& service, bool forced);
};

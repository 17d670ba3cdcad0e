#pragma once

#include <QString>

class QCryptographicHash;

// MD5 digests of files, read in pieces so that a large package never sits in memory whole.
class FileDigest
{
public:
    // 32 lower-case hexadecimal digits; empty when the file is missing or cannot be read to its end.
    static QString md5Hex(const QString& path);
    // Feeds the whole file into `hash`; false when it is missing or cannot be read to its end.
    static bool addFile(QCryptographicHash& hash, const QString& path);
    // `text` is an MD5 digest written as 32 hexadecimal digits, in either case.
    static bool isMd5Text(const QString& text);
    // The file's digest equals `expected`, compared without case; never for a missing file or an
    // expected text that is no digest.
    static bool matches(const QString& path, const QString& expected);
};

/*
 * Computes a file's MD5 by feeding it to one hash in 1 MiB pieces, and compares the result with an
 * expected text. An unreadable file gives an empty digest, which matches treats as a mismatch.
 */
#include "Tools/crypto/FileDigest.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>

namespace {
constexpr qint64 kPieceBytes = 1 << 20;
}

QString FileDigest::md5Hex(const QString& path)
{
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (!addFile(hash, path))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

bool FileDigest::addFile(QCryptographicHash& hash, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray piece(int(kPieceBytes), Qt::Uninitialized);
    for (;;) {
        const qint64 got = file.read(piece.data(), kPieceBytes);
        // Earlier pieces may already be in the hash, so after a failure the caller must discard
        // it.
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        hash.addData(piece.constData(), int(got));
    }
}

bool FileDigest::isMd5Text(const QString& text)
{
    // The anchors tie the pattern to the whole text; "$" would also let a trailing newline
    // through.
    static const QRegularExpression digits(QStringLiteral("\\A[0-9A-Fa-f]{32}\\z"));
    return digits.match(text).hasMatch();
}

bool FileDigest::matches(const QString& path, const QString& expected)
{
    if (!isMd5Text(expected))
        return false;
    const QString actual = md5Hex(path);
    return !actual.isEmpty() && actual.compare(expected, Qt::CaseInsensitive) == 0;
}

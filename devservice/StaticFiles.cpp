/*
 * Answers GET requests from three sources in a fixed order: files held in memory, then redirects,
 * then a folder on disk. answer() builds a reply with the whole content, while download() works
 * out the byte range first and describes a stream to be sent later. Both leave the disk lookup to
 * rootFile(), which turns a request path into a canonical file name and tells a missing file from
 * a path outside the prefix. One mutex guards the tables, the root and the prefix, and the private
 * helpers expect it to be held already.
 */
#include "StaticFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

void StaticFiles::setRoot(const QString& dir, const QString& prefix)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // canonicalFilePath() gives an empty string for a folder that does not exist, so the folder
    // has to be there at this point or disk serving stays off.
    root_ = dir.isEmpty() ? QString() : QFileInfo(dir).canonicalFilePath();
    // The closing slash makes the prefix end at a path segment: "/files" is kept as "/files/",
    // which "/files2/a" does not match.
    prefix_ = prefix.endsWith(QLatin1Char('/')) ? prefix : prefix + QLatin1Char('/');
}

void StaticFiles::addFile(const QString& path, const QByteArray& content, const QByteArray& contentType)
{
    std::lock_guard<std::mutex> lock(mutex_);
    files_.insert(path, File{content, contentType.isEmpty() ? contentTypeFor(path) : contentType});
}

void StaticFiles::addRedirect(const QString& path, const QByteArray& location, int httpStatus)
{
    std::lock_guard<std::mutex> lock(mutex_);
    redirects_.insert(path, Redirect{location, httpStatus});
}

void StaticFiles::remove(const QString& path)
{
    std::lock_guard<std::mutex> lock(mutex_);
    files_.remove(path);
    redirects_.remove(path);
}

void StaticFiles::clear()
{
    std::lock_guard<std::mutex> lock(mutex_);
    files_.clear();
    redirects_.clear();
    // An empty root is enough to switch the disk lookup off, so the prefix can stay as it is.
    root_.clear();
}

std::optional<ScriptedAnswer> StaticFiles::answer(const QString& path) const
{
    // Held through fromRoot() and rootFile(), which must not lock again because std::mutex is not
    // recursive.
    std::lock_guard<std::mutex> lock(mutex_);
    const auto file = files_.constFind(path);
    if (file != files_.constEnd())
        return ScriptedAnswer::status(200, file->content, file->contentType).unenciphered();
    const auto redirect = redirects_.constFind(path);
    if (redirect != redirects_.constEnd())
        return ScriptedAnswer::redirect(redirect->location, redirect->status);
    return fromRoot(path);
}

std::optional<ScriptedAnswer> StaticFiles::fromRoot(const QString& path) const
{
    bool notFound = false;
    const QString canonical = rootFile(path, &notFound);
    const ScriptedAnswer missing = ScriptedAnswer::status(404, "not found", "text/plain").unenciphered();
    // A path outside the prefix is left to the caller; only a miss below it becomes a 404.
    if (canonical.isEmpty())
        return notFound ? std::optional<ScriptedAnswer>(missing) : std::nullopt;
    QFile file(canonical);
    if (!file.open(QIODevice::ReadOnly))
        return missing;
    // The type follows the suffix of the canonical file, so a symbolic link is typed by the name
    // of its target.
    return ScriptedAnswer::status(200, file.readAll(), contentTypeFor(canonical)).unenciphered();
}

QString StaticFiles::rootFile(const QString& path, bool* notFound) const
{
    *notFound = false;
    if (root_.isEmpty() || !path.startsWith(prefix_))
        return QString();
    *notFound = true;
    const QString relative = path.mid(prefix_.size());
    // Only plain names below the root: no "..", no ".", no empty segments, no backslashes.
    const QStringList segments = relative.split(QLatin1Char('/'));
    for (const QString& segment : segments) {
        if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String("..")
            || segment.contains(QLatin1Char('\\')))
            return QString();
    }
    // Symbolic links may not lead out of the root either.
    const QFileInfo info(QDir(root_).filePath(relative));
    const QString canonical = info.canonicalFilePath();
    // The added slash keeps siblings out: with the root "/srv/data", the file "/srv/data-old/a"
    // shares the letters but not the folder. The canonical path is empty for a missing file, and
    // isFile() turns folders away.
    if (canonical.isEmpty() || !canonical.startsWith(root_ + QLatin1Char('/')) || !info.isFile()
        || !QFileInfo(canonical).isReadable())
        return QString();
    *notFound = false;
    return canonical;
}

namespace {
// The bytes [first, first + length) of a file of `size` bytes that `range` asks for: false for a range
// that starts at or after the end; the whole file for no range, several ranges or one not understood.
bool pickRange(const QByteArray& range, qint64 size, qint64* first, qint64* length, bool* partial)
{
    *first = 0;
    *length = size;
    *partial = false;
    static const QRegularExpression form(QStringLiteral("^bytes=(\\d*)-(\\d*)$"));
    const QRegularExpressionMatch match = form.match(QString::fromLatin1(range.trimmed()));
    // "bytes=-" matches the pattern but names no range, and a list such as "bytes=0-1,5-6" does
    // not match it; both fall back to the whole file.
    if (range.isEmpty() || !match.hasMatch() || (match.captured(1).isEmpty() && match.captured(2).isEmpty()))
        return true;
    bool ok = true;
    if (match.captured(1).isEmpty()) {
        // The suffix form counts from the end: "bytes=-50" of 1000 bytes gives first 950 and
        // length 50. A suffix longer than the file is cut to the file's size.
        const qint64 suffix = qMin(size, match.captured(2).toLongLong(&ok));
        // A number too large for qint64 counts as not understood and gets the whole file, while a
        // suffix of zero bytes, or any suffix of an empty file, is refused.
        if (!ok || suffix <= 0)
            return ok ? false : true;
        *first = size - suffix;
        *length = suffix;
        *partial = true;
        return true;
    }
    const qint64 start = match.captured(1).toLongLong(&ok);
    if (!ok)
        return true;
    // This also refuses every start in an empty file, where even 0 is past the end.
    if (start >= size)
        return false;
    qint64 last = size - 1;
    if (!match.captured(2).isEmpty()) {
        last = match.captured(2).toLongLong(&ok);
        // A reversed range such as "bytes=9-5" is ignored rather than refused.
        if (!ok || last < start)
            return true;
        // The last byte is inclusive and may lie past the end: "bytes=900-5000" of 1000 bytes
        // becomes 900 to 999, length 100.
        last = qMin(last, size - 1);
    }
    *first = start;
    *length = last - start + 1;
    *partial = true;
    return true;
}
} // namespace

std::optional<ScriptedAnswer> StaticFiles::download(const QString& path, const QByteArray& range) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    QString diskFile;
    QByteArray content;
    QByteArray contentType;
    qint64 size = 0;
    const auto file = files_.constFind(path);
    if (file != files_.constEnd()) {
        content = file->content;
        contentType = file->contentType;
        size = content.size();
    } else {
        const auto redirect = redirects_.constFind(path);
        if (redirect != redirects_.constEnd())
            return ScriptedAnswer::redirect(redirect->location, redirect->status);
        bool notFound = false;
        diskFile = rootFile(path, &notFound);
        if (diskFile.isEmpty()) {
            if (notFound)
                return ScriptedAnswer::status(404, "not found", "text/plain").unenciphered();
            return std::nullopt;
        }
        contentType = contentTypeFor(diskFile);
        // Only the size is read here; the content stays on disk until the stream is sent, after
        // the lock is released.
        size = QFileInfo(diskFile).size();
    }
    qint64 first = 0;
    qint64 length = 0;
    bool partial = false;
    if (!pickRange(range, size, &first, &length, &partial))
        return ScriptedAnswer::stream(416, QByteArray(), "text/plain")
            .withHeader("Content-Range", "bytes */" + QByteArray::number(size));
    const int status = partial ? 206 : 200;
    // An empty diskFile means the content came from memory, since a disk lookup without a result
    // has already returned above.
    ScriptedAnswer answer = diskFile.isEmpty()
        ? ScriptedAnswer::stream(status, content.mid(int(first), int(length)), contentType)
        : ScriptedAnswer::streamFile(status, diskFile, first, length, contentType);
    if (partial) {
        // The end is inclusive, hence the minus one: first 200 and length 100 of 1000 bytes give
        // "bytes 200-299/1000".
        answer = answer.withHeader("Content-Range", "bytes " + QByteArray::number(first) + '-'
                                                        + QByteArray::number(first + length - 1) + '/' + QByteArray::number(size));
    }
    return answer;
}

QByteArray StaticFiles::contentTypeFor(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("json"))
        return "application/json";
    if (suffix == QLatin1String("txt") || suffix == QLatin1String("log"))
        return "text/plain; charset=utf-8";
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
        return "text/html; charset=utf-8";
    if (suffix == QLatin1String("png"))
        return "image/png";
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return "image/jpeg";
    if (suffix == QLatin1String("zip"))
        return "application/zip";
    return "application/octet-stream";
}

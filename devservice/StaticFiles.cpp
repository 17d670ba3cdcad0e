#include "StaticFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

void StaticFiles::setRoot(const QString& dir, const QString& prefix)
{
    std::lock_guard<std::mutex> lock(mutex_);
    root_ = dir.isEmpty() ? QString() : QFileInfo(dir).canonicalFilePath();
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
    root_.clear();
}

std::optional<ScriptedAnswer> StaticFiles::answer(const QString& path) const
{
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
    if (root_.isEmpty() || !path.startsWith(prefix_))
        return std::nullopt;
    const ScriptedAnswer notFound = ScriptedAnswer::status(404, "not found", "text/plain").unenciphered();
    const QString relative = path.mid(prefix_.size());
    // Only plain names below the root: no "..", no ".", no empty segments, no backslashes.
    const QStringList segments = relative.split(QLatin1Char('/'));
    for (const QString& segment : segments) {
        if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String("..")
            || segment.contains(QLatin1Char('\\')))
            return notFound;
    }
    // Symbolic links may not lead out of the root either.
    const QFileInfo info(QDir(root_).filePath(relative));
    const QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty() || !canonical.startsWith(root_ + QLatin1Char('/')) || !info.isFile())
        return notFound;
    QFile file(canonical);
    if (!file.open(QIODevice::ReadOnly))
        return notFound;
    return ScriptedAnswer::status(200, file.readAll(), contentTypeFor(canonical)).unenciphered();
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

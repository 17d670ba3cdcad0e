/*
 * Keeps JSON entries, each ended by a comma, in a log file and passes them to an upload through a
 * second file, the copy. append adds to the log and drops the oldest entries when kMaxBytes would
 * be exceeded; prepareUpload gathers copy and log into the copy, and removeCopy ends the cycle
 * after success. Nothing here locks, so the caller must serialise the calls.
 */
#include "Tools/report/NetLogFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "PrivateFiles.h"

NetLogFile::NetLogFile(const QString& folder)
    : m_folder(folder)
{
}

QString NetLogFile::logPath() const { return m_folder + QStringLiteral("/lNetLogs.txt"); }

QString NetLogFile::copyPath() const { return m_folder + QStringLiteral("/lNetLogs_tmp.txt"); }

bool NetLogFile::ensureFolder() const { return QDir(m_folder).exists() || QDir().mkdir(m_folder); }

bool NetLogFile::append(const QByteArray& entry)
{
    if (!PrivateFiles::makeFolder(m_folder))
        return false;
    const QString path = logPath();
    const qint64 size = QFileInfo(path).size();
    // With a limit of 100, 90 bytes stored and a new entry of 30, at most 70 stored bytes stay,
    // cut at an entry end.
    if (size + entry.size() > kMaxBytes)
        return writeWhole(path, keepNewest(readAll(path), kMaxBytes - entry.size()) + entry);
    QFile file(path);
    PrivateFiles::prepareFile(path);
    // Unbuffered: a failed write shows here, and an entry cut by it is taken back whole.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return false;
    const qint64 before = file.size();
    if (file.write(entry) == entry.size())
        return true;
    file.close();
    QFile::resize(path, before);
    return false;
}

bool NetLogFile::prepareUpload(QByteArray* content)
{
    const bool haveLog = QFileInfo::exists(logPath());
    const bool haveCopy = QFileInfo::exists(copyPath());
    if (!haveLog && !haveCopy)
        return false;
    // The copy holds the older entries, so it comes first and keepNewest trims from it first.
    QByteArray text = readAll(copyPath()) + readAll(logPath());
    if (text.size() > kMaxBytes)
        text = keepNewest(text, kMaxBytes);
    // Written before the log is emptied: if this fails, the log still has its entries.
    if (!writeWhole(copyPath(), text))
        return false;
    QFile log(logPath());
    if (log.open(QIODevice::WriteOnly | QIODevice::Truncate))
        log.close();
    *content = text;
    return true;
}

void NetLogFile::removeCopy() { QFile::remove(copyPath()); }

QByteArray NetLogFile::uploadBody(const QByteArray& content)
{
    // Turns "{a},{b}," into "[{a},{b}]"; empty content gives "[]".
    QByteArray entries = content.trimmed();
    if (entries.endsWith(','))
        entries.chop(1);
    return '[' + entries + ']';
}

QByteArray NetLogFile::keepNewest(const QByteArray& content, qint64 limit)
{
    if (content.size() <= limit)
        return content;
    // Entry ends are the commas outside any string and any brace, so a comma inside a text cannot cut
    // an entry in two.
    bool inString = false;
    bool escaped = false;
    int depth = 0;
    for (int i = 0; i < content.size(); ++i) {
        const char c = content.at(i);
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if ((c == '}' || c == ']') && depth > 0) {
            // The first entry end whose remainder fits wins: "{1},{2},{3}," with limit 9 is cut
            // after the first comma, leaving 8 bytes. If none fits, the result is empty.
            --depth;
        } else if (c == ',' && depth == 0 && content.size() - (i + 1) <= limit) {
            return content.mid(i + 1);
        }
    }
    return QByteArray();
}

QByteArray NetLogFile::readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool NetLogFile::writeWhole(const QString& path, const QByteArray& content)
{
    return PrivateFiles::writeFile(path, content);
}

#pragma once

#include "AppDataLocation.h"
#include "LogFileReader.h"
#include "QsLog/Logger.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryFile>

// The application log channel of a test, read back through the independent log reader.
struct AppLog
{
    // The records of one file read so far: their texts and the offset after the last whole record.
    struct ReadPart
    {
        qint64 end = 0;
        QStringList texts;
        QByteArray head; // the file's first bytes when it was read: a file made again under the same name differs
    };

    static QByteArray headOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.read(256) : QByteArray();
    }

    // Reads the records after `part->end` (from a copy of that tail) and appends them; false when the
    // tail holds a record that does not read.
    static bool readOn(const QString& path, ReadPart* part)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || !file.seek(part->end))
            return false;
        const QByteArray tail = file.readAll();
        QTemporaryFile copy;
        if (!copy.open() || copy.write(tail) != tail.size() || !copy.flush())
            return false;
        int code = 0;
        const QList<LogRecord> records = LogFileReader::read({copy.fileName()}, &code);
        for (const LogRecord& r : records)
            part->texts.append(r.text);
        if (!records.isEmpty())
            part->end += records.last().offset + 3 + records.last().length + 1;  // start, length, record, end
        // A last record still being written reads as cut: it is read again with the next part.
        return code == 0 || !records.isEmpty() || part->end == 0;
    }

    static QString dir() { return appDataLocation() + QStringLiteral("/tslog"); }

    static void open() { Logger::instance()->openChannel(0, dir(), QStringLiteral("APP")); }

    // Tests poll the log often while it grows: each file's records read before are kept, and only what was
    // appended since is read again. A file that shrank, or whose new part does not read, is read whole.
    static QStringList lines()
    {
        Logger::instance()->flush();
        static QHash<QString, ReadPart> known;
        QStringList result;
        for (const QFileInfo& f : QDir(dir()).entryInfoList({QStringLiteral("*.log")}, QDir::Files, QDir::Name)) {
            ReadPart& part = known[f.absoluteFilePath()];
            // A test may delete the log and a new program write it again: a shorter file, or one that
            // does not start as the one read, is another file.
            if (f.size() < part.end || (part.end > 0 && !headOf(f.absoluteFilePath()).startsWith(part.head)))
                part = ReadPart();
            if (f.size() > part.end && !readOn(f.absoluteFilePath(), &part)) {
                part = ReadPart();
                readOn(f.absoluteFilePath(), &part);
            }
            if (part.head.size() < 256 && part.end > 0)
                part.head = headOf(f.absoluteFilePath()).left(int(part.end));
            result += part.texts;
        }
        return result;
    }

    // A secret as a whole value: letters and digits on either side make it part of something else (six
    // digits may well occur inside a hexadecimal trace id).
    static QRegularExpression wholeValue(const QString& secret)
    {
        return QRegularExpression(QStringLiteral("(?<![0-9A-Za-z])%1(?![0-9A-Za-z])").arg(QRegularExpression::escape(secret)));
    }
    // The lines of `lines` that hold the secret as a whole value.
    static QStringList leaks(const QStringList& lines, const QString& secret) { return lines.filter(wholeValue(secret)); }

    static int count(const QString& needle)
    {
        int n = 0;
        for (const QString& line : lines())
            n += line.contains(needle) ? 1 : 0;
        return n;
    }
};

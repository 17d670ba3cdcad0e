#pragma once

#include "AppDataLocation.h"
#include "LogFileReader.h"
#include "QsLog/Logger.h"

#include <QDir>
#include <QRegularExpression>

// The application log channel of a test, read back through the independent log reader.
struct AppLog
{
    static QString dir() { return appDataLocation() + QStringLiteral("/tslog"); }

    static void open() { Logger::instance()->openChannel(0, dir(), QStringLiteral("APP")); }

    static QStringList lines()
    {
        Logger::instance()->flushForTesting();
        QStringList files;
        for (const QFileInfo& f : QDir(dir()).entryInfoList({QStringLiteral("*.log")}, QDir::Files, QDir::Name))
            files.append(f.absoluteFilePath());
        return LogFileReader::texts(LogFileReader::read(files));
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

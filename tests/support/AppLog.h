#pragma once

#include "LogFileReader.h"
#include "AppDataLocation.h"
#include "QsLog/Logger.h"

#include <QDir>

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

    static int count(const QString& needle)
    {
        int n = 0;
        for (const QString& line : lines())
            n += line.contains(needle) ? 1 : 0;
        return n;
    }
};

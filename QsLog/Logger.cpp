// Interface placeholder: the worker, the channels and the file format are completed with the logger.
#include "Logger.h"

#include <QLocale>

CDateTime CDateTime::currentDateTime() { return CDateTime(QDateTime::currentDateTime()); }

QString CDateTime::toString(const QString& pattern) const
{
    if (!isValid())
        return QStringLiteral("Invalid DateTime");
    return QLocale::c().toString(static_cast<const QDateTime&>(*this), pattern);
}

Logger::Logger(QObject* parent) : QObject(parent) {}
Logger::~Logger() = default;

Logger* Logger::instance()
{
    static Logger* logger = new Logger;
    return logger;
}

QString Logger::levelTag(const QString& prefix, int level)
{
    static const char* const tags[] = {"[DEBUG]", "[WARN]", "[INFO]", "[ERROR]", "[FATAL]"};
    if (level < 0 || level > 4)
        return prefix;
    return QLatin1String(tags[level]) + prefix;
}

void Logger::openChannel(int, const QString&, const QString&) {}

void Logger::log(const LogEntry& entry)
{
    QMutexLocker locker(&mutex);
    pending.append(entry);
}

QString logSourcePath(const char* file)
{
    QString path = QString::fromUtf8(file);
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return path;
}

void appLogWrite(int level, const char* file, int line, const QString& message, bool withEpochMs)
{
    const QString location = QLatin1Char('[') + CDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
        + QStringLiteral("][") + logSourcePath(file) + QLatin1Char(':') + QString::number(line) + QLatin1Char(']');
    Logger::instance()->log(LogEntry{0, Logger::levelTag(location, level), message, withEpochMs});
}

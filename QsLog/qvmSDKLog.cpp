#include "QsLog/qvmSDKLog.h"

#include "QsLog/Logger.h"

void qvmSDKLog::write(const QString& text)
{
    const QString now = CDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    const QString location = QLatin1Char('[') + now + QStringLiteral("][") + logSourcePath(__FILE__)
        + QLatin1Char(':') + QString::number(__LINE__) + QLatin1Char(']');
    // Every line of this channel carries the FATAL tag, whatever it says: readers rely on it.
    Logger::instance()->log(LogEntry{1, Logger::levelTag(location, LOG_FATAL), now + QStringLiteral("  ") + text, false});
}

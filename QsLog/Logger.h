#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>

class QFile;
class QThread;
class LoggerWorker;

// Levels of the program's log lines. WARN is 1 and INFO is 2: the tags are what readers rely on.
enum LogLevel { LOG_DEBUG = 0, LOG_WARN = 1, LOG_INFO = 2, LOG_ERROR = 3, LOG_FATAL = 4 };

// A timestamp that formats independently of the user's locale.
class CDateTime : public QDateTime
{
public:
    CDateTime() = default;
    CDateTime(const QDateTime& other) : QDateTime(other) {}
    static CDateTime currentDateTime();
    QString toString(const QString& pattern) const;
};

struct LogEntry
{
    int channel = 0;
    QString prefix;
    QString message;
    bool withEpochMs = false;
};

struct LogChannel
{
    QString dir;
    QString name;
    QFile* file = nullptr;
    QString date;
};

// Process-wide asynchronous file logger: callers append entries, one worker thread enciphers and writes them.
class Logger : public QObject
{
    Q_OBJECT
public:
    static Logger* instance();
    ~Logger() override;

    static QString levelTag(const QString& prefix, int level);

    void openChannel(int id, const QString& dir, const QString& name);
    void log(const LogEntry& entry);

private:
    explicit Logger(QObject* parent = nullptr);
    friend class LoggerWorker;

    QMap<int, LogChannel*> channels;
    QList<LogEntry> pending;
    QList<LogEntry> spare;
    QMutex mutex;
    LoggerWorker* worker = nullptr;
    QThread* thread = nullptr;
};

// Source path as "Folder\File.cpp", relative to the source root.
QString logSourcePath(const char* file);
void appLogWrite(int level, const char* file, int line, const QString& message, bool withEpochMs = false);

#define APP_LOG_2(level, message) appLogWrite((level), __FILE__, __LINE__, (message), false)
#define APP_LOG_3(level, message, withEpochMs) appLogWrite((level), __FILE__, __LINE__, (message), (withEpochMs))
#define APP_LOG_PICK(_1, _2, _3, NAME, ...) NAME
// APP_LOG(level, message) or APP_LOG(level, message, withEpochMs)
#define APP_LOG(...) APP_LOG_PICK(__VA_ARGS__, APP_LOG_3, APP_LOG_2, unused)(__VA_ARGS__)

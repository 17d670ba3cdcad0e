#pragma once

#include "QsLog/CDateTime.h"

#include <QDateTime>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QFile;
class QThread;
class LoggerWorker;

// Levels of the program's log lines. WARN is 1 and INFO is 2: the tags are what readers rely on.
enum LogLevel { LOG_DEBUG = 0, LOG_WARN = 1, LOG_INFO = 2, LOG_ERROR = 3, LOG_FATAL = 4 };

struct LogEntry
{
    int channel = 0;  // 0 application log, 1 SDK log
    QString prefix;   // level tag and location block
    QString message;
    bool withEpochMs = false;  // the written line ends with "(<ms since 1970>)"
    // A statement of the program's own (appLogWrite) leaves its prefix to the worker, so that the caller
    // only notes what goes into it: the level, the source (a string that lives as long as the program,
    // such as __FILE__), the line and the time of the statement. With `file` set, `prefix` is not used.
    const char* file = nullptr;
    int line = 0;
    int level = 0;
    std::int64_t seconds = 0;  // since 1970
    int milliseconds = 0;
};

// One destination of log lines: files dir/name_yyyyMMdd.log, one a day.
struct LogChannel
{
    QString dir;
    QString name;
    QFile* file = nullptr;  // owned: today's open file
    QString date;           // "yyyyMMdd" of the open file
    // Whole records not yet written (by the worker only), and where each of them ends in it.
    std::string unwritten;
    std::vector<size_t> recordEnds;
    bool writeFailing = false;  // the last write failed (said once until one succeeds)
    ~LogChannel();
};

// Process-wide asynchronous file logger: callers on any thread append entries, one worker thread turns
// them into enciphered records every 100 ms and appends them to the daily file of their channel.
//
// A statement costs its caller the clock, a locked append and no allocation (the worker formats its
// prefix), and it wakes the worker only when the worker sleeps: while lines come, the worker keeps its
// period and a caller never waits for a thread to be scheduled.
class Logger : public QObject
{
    Q_OBJECT
public:
    // The process's logger: the first one made, or, when none was, one made now with the local time as its
    // clock that lives until the process ends.
    static Logger* instance();
    // `clock` gives the time behind the day decisions (file dates, roll-over, pruning); an empty one is the
    // local time. The first logger made is the process's while it lives.
    explicit Logger(std::function<QDateTime()> clock = {}, QObject* parent = nullptr);
    ~Logger() override;

    // The level's tag ("[INFO]" ...) followed by `prefix`; an unknown level gives `prefix` alone.
    static QString levelTag(const QString& prefix, int level);

    // Prunes old files of the channel and the meeting engine's old day folders, opens today's file and
    // registers the channel. An id that is already open keeps its first registration.
    void openChannel(int id, const QString& dir, const QString& name);
    // Queues the entry; never blocks on I/O. Entries for a channel that was never opened are dropped.
    void log(const LogEntry& entry);
    void log(LogEntry&& entry);

    // Called on the worker thread with appDataLocation() + "/sdklogs/yyyyMMdd" when a channel's file rolls
    // over to a new day, so the meeting engine can start its new day folder.
    void setDayFolderHandler(std::function<void(const QString& folder)> handler);

    // Writes everything queued so far before it returns (any thread but the worker's); for a process
    // that is about to end without leaving its event loop.
    void flush();

private:
    friend class LoggerWorker;

    QDateTime currentTime();
    void stopWorker();
    // The level tag and location block of a statement of the program's own, as UTF-8.
    static void appendStatementPrefix(std::string& out, const LogEntry& entry);
    static void stopAtExit();

    QMap<int, LogChannel*> channels;
    std::vector<LogEntry> pending;
    std::vector<LogEntry> spare;
    QMutex mutex;
    LoggerWorker* worker = nullptr;  // lives on `thread`, deleted there when the thread finishes
    // The worker's period runs (or a wake-up is on its way): queued lines need no wake-up. The worker
    // keeps its period while lines come and clears this when a period found none.
    bool workerArmed = false;
    QThread* thread = nullptr;
    std::function<void(const QString&)> dayFolderHandler;
    const std::function<QDateTime()> clock;
};

// Source path as "Folder\File.cpp", relative to the source root.
QString logSourcePath(const char* file);
void appLogWrite(int level, const char* file, int line, const QString& message, bool withEpochMs = false);

#define APP_LOG_2(level, message) appLogWrite((level), __FILE__, __LINE__, (message), false)
#define APP_LOG_3(level, message, withEpochMs) appLogWrite((level), __FILE__, __LINE__, (message), (withEpochMs))
#define APP_LOG_PICK(_1, _2, _3, NAME, ...) NAME
// APP_LOG(level, message) or APP_LOG(level, message, withEpochMs)
#define APP_LOG(...) APP_LOG_PICK(__VA_ARGS__, APP_LOG_3, APP_LOG_2, unused)(__VA_ARGS__)

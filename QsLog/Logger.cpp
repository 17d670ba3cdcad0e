#include "QsLog/Logger.h"

#include "AppDataLocation.h"
#include "PrivateFiles.h"
#include "QsLog/LoggerWorker.h"

#include <QAtomicPointer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <ctime>

namespace {

constexpr int RetentionDays = 7;

QLatin1String tagOf(int level)
{
    static const char* const tags[] = {"[DEBUG]", "[WARN]", "[INFO]", "[ERROR]", "[FATAL]"};
    return level >= 0 && level <= 4 ? QLatin1String(tags[level]) : QLatin1String();
}

// Deletes dir/name_yyyyMMdd.log files dated `days` or more calendar days before `now`. Names that carry no
// valid date are left alone.
void pruneLogFiles(const QString& dir, const QString& name, int days, const QDateTime& now)
{
    QDir folder(dir);
    if (!folder.exists())
        return;
    const QRegularExpression pattern(QStringLiteral("%1_(\\d{8})\\.log").arg(name));
    const QStringList files = folder.entryList({QStringLiteral("%1_*.log").arg(name)}, QDir::Files | QDir::NoDotAndDotDot);
    for (const QString& file : files) {
        const QRegularExpressionMatch match = pattern.match(file);
        if (!match.hasMatch())
            continue;
        const QString digits = match.captured(1);
        const QDate date(digits.leftRef(4).toInt(), digits.midRef(4, 2).toInt(), digits.midRef(6, 2).toInt());
        if (date.isValid() && date.daysTo(now.date()) >= days)
            folder.remove(file);
    }
}

// Deletes the meeting engine's day folders (sdklogs/yyyyMMdd) dated more than `days` days before `today`.
// Links are skipped: removing one recursively would empty whatever it points to.
void pruneDayFolders(const QString& sdkDir, int days, const QDate& today)
{
    QDir folder(sdkDir);
    if (!folder.exists())
        return;
    static const QRegularExpression eightDigits(QStringLiteral("^\\d{8}$"));
    const QStringList names = folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString& name : names) {
        if (!eightDigits.match(name).hasMatch())
            continue;
        const QDate date = QDate::fromString(name, QStringLiteral("yyyyMMdd"));
        if (date.isValid() && date.daysTo(today) > days)
            QDir(folder.filePath(name)).removeRecursively();
    }
}

// The prefix of a statement is written by the worker as UTF-8 bytes straight into its line.
void appendDecimal(std::string& out, int value)
{
    char digits[12];
    int n = 0;
    unsigned v = value < 0 ? 0u - unsigned(value) : unsigned(value);
    do {
        digits[n++] = char('0' + v % 10);
        v /= 10;
    } while (v);
    if (value < 0)
        out.push_back('-');
    while (n)
        out.push_back(digits[--n]);
}

// The build maps the source root away; a build folder inside the source tree still leaves "../" in front
// of the path (relative source paths of the generator), which is dropped here as well.
void appendSourcePath(std::string& out, const char* file)
{
    const char* p = file;
    while (p[0] == '.' && (p[1] == '/' || (p[1] == '.' && p[2] == '/')))
        p += p[1] == '/' ? 2 : 3;
    const size_t start = out.size();
    out.append(p);
    std::replace(out.begin() + std::ptrdiff_t(start), out.end(), '/', '\\');
}

// Local time as "yyyy-MM-dd HH:mm:ss.zzz" (the text CDateTime gives with that pattern). The date and time of
// day are formatted once a second per thread; each line then only adds the milliseconds.
void appendLocalTimestamp(std::string& out, std::int64_t seconds, int ms)
{
    struct Cache
    {
        std::int64_t second = -1;
        char text[64];
        int size = 0;
    };
    static thread_local Cache cache;
    if (seconds != cache.second) {
        tzset();  // follow a changed TZ the way QDateTime does
        const time_t at = time_t(seconds);
        tm local;
        localtime_r(&at, &local);
        cache.size = snprintf(cache.text, sizeof cache.text, "%04d-%02d-%02d %02d:%02d:%02d.", local.tm_year + 1900,
                              local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
        cache.second = seconds;
    }
    out.append(cache.text, size_t(cache.size));
    const char digits[3] = {char('0' + ms / 100), char('0' + ms / 10 % 10), char('0' + ms % 10)};
    out.append(digits, 3);
}

}  // namespace

LogChannel::~LogChannel()
{
    if (file)
        file->flush();
    delete file;
}

namespace {
QAtomicPointer<Logger> processLogger;
}

Logger::Logger(std::function<QDateTime()> clock, QObject* parent)
    : QObject(parent), worker(new LoggerWorker(this)), thread(new QThread(this)), clock(std::move(clock))
{
    thread->setObjectName(QStringLiteral("Logger"));
    worker->moveToThread(thread);
    connect(thread, &QThread::started, worker, &LoggerWorker::start);
    // Deleted on its own thread as that thread ends (its timers are stopped there), not through a
    // deleteLater, which a thread ending while the application object is destroyed never delivers.
    connect(thread, &QThread::finished, thread, [ended = worker] { delete ended; }, Qt::DirectConnection);
    thread->start(QThread::InheritPriority);
    processLogger.testAndSetOrdered(nullptr, this);
}

Logger::~Logger()
{
    processLogger.testAndSetOrdered(this, nullptr);
    stopWorker();
    qDeleteAll(channels);
}

namespace {
Logger* madeOnFirstUse = nullptr;
}

Logger* Logger::instance()
{
    if (Logger* logger = processLogger.loadAcquire())
        return logger;
    static QMutex making;
    QMutexLocker locker(&making);
    if (!madeOnFirstUse) {
        madeOnFirstUse = new Logger;
        // This logger lives until the process ends; its thread is stopped (after writing what is queued)
        // while the application object is destroyed, so the process ends with no thread running.
        qAddPostRoutine(&Logger::stopAtExit);
    }
    Logger* logger = processLogger.loadAcquire();
    return logger ? logger : madeOnFirstUse;
}

void Logger::stopAtExit()
{
    if (madeOnFirstUse)
        madeOnFirstUse->stopWorker();
}

void Logger::stopWorker()
{
    if (!thread->isRunning() || QThread::currentThread() == thread)
        return;
    QMetaObject::invokeMethod(worker, &LoggerWorker::onTimeout, Qt::BlockingQueuedConnection);
    {
        QMutexLocker locker(&mutex);
        worker = nullptr;
    }
    thread->quit();
    thread->wait();
}

QString Logger::levelTag(const QString& prefix, int level) { return tagOf(level) + prefix; }

void Logger::openChannel(int id, const QString& dir, const QString& name)
{
    {
        QMutexLocker locker(&mutex);
        if (channels.contains(id)) {
            qWarning("Logger: channel %d is already open", id);
            return;
        }
    }
    const QDateTime now = currentTime();
    pruneLogFiles(dir, name, RetentionDays, now);
    pruneDayFolders(appDataLocation() + QStringLiteral("/sdklogs"), RetentionDays, now.date());
    PrivateFiles::makeFolder(dir);

    auto* channel = new LogChannel{dir, name, nullptr, LoggerWorker::dayText(now.date())};
    channel->file = new QFile(dir + QLatin1Char('/') + name + QLatin1Char('_') + channel->date + QStringLiteral(".log"));
    PrivateFiles::prepareFile(channel->file->fileName());
    channel->file->open(QIODevice::WriteOnly | QIODevice::Append);

    QMutexLocker locker(&mutex);
    if (channels.contains(id)) {  // opened meanwhile on another thread
        delete channel;
        return;
    }
    channels.insert(id, channel);
}

namespace {
// A line that finds the worker asleep starts its period, so an idle logger's thread sleeps; while the
// period runs, lines are only queued. Called with the logger's mutex held, so the worker cannot be gone
// meanwhile (stopWorker clears it under the mutex).
void wakeIfAsleep(bool& armed, LoggerWorker* worker)
{
    if (armed || !worker)
        return;
    armed = true;
    QMetaObject::invokeMethod(worker, &LoggerWorker::wake, Qt::QueuedConnection);
}
} // namespace

void Logger::log(const LogEntry& entry)
{
    QMutexLocker locker(&mutex);
    wakeIfAsleep(workerArmed, worker);
    pending.push_back(entry);
}

void Logger::log(LogEntry&& entry)
{
    QMutexLocker locker(&mutex);
    wakeIfAsleep(workerArmed, worker);
    pending.push_back(std::move(entry));
}

void Logger::setDayFolderHandler(std::function<void(const QString&)> handler)
{
    QMutexLocker locker(&mutex);
    dayFolderHandler = std::move(handler);
}

void Logger::flush()
{
    if (thread->isRunning() && QThread::currentThread() != thread)
        QMetaObject::invokeMethod(worker, &LoggerWorker::onTimeout, Qt::BlockingQueuedConnection);
}

QDateTime Logger::currentTime() { return clock ? clock() : QDateTime::currentDateTime(); }

QString logSourcePath(const char* file)
{
    std::string path;
    appendSourcePath(path, file);
    return QString::fromStdString(path);
}

void Logger::appendStatementPrefix(std::string& out, const LogEntry& entry)
{
    // tag, "[" time "][" path ":" line "]"
    const QLatin1String tag = tagOf(entry.level);
    out.append(tag.data(), size_t(tag.size()));
    out.push_back('[');
    appendLocalTimestamp(out, entry.seconds, entry.milliseconds);
    out.append("][", 2);
    appendSourcePath(out, entry.file);
    out.push_back(':');
    appendDecimal(out, entry.line);
    out.push_back(']');
}

void appLogWrite(int level, const char* file, int line, const QString& message, bool withEpochMs)
{
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    LogEntry entry;
    entry.message = message;
    entry.withEpochMs = withEpochMs;
    entry.file = file;
    entry.line = line;
    entry.level = level;
    entry.seconds = std::int64_t(now.tv_sec);
    entry.milliseconds = int(now.tv_nsec / 1000000);
    Logger::instance()->log(std::move(entry));
}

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
#include <QVarLengthArray>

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

// The prefix is assembled as UTF-8 bytes in a stack buffer and turned into a QString once: the statement
// runs on the caller's thread, so it should cost little more than one allocation and one locked append.
using PrefixText = QVarLengthArray<char, 256>;

void appendDecimal(PrefixText& out, int value)
{
    char digits[12];
    int n = 0;
    unsigned v = value < 0 ? 0u - unsigned(value) : unsigned(value);
    do {
        digits[n++] = char('0' + v % 10);
        v /= 10;
    } while (v);
    if (value < 0)
        out.append('-');
    while (n)
        out.append(digits[--n]);
}

// The build maps the source root away; a build folder inside the source tree still leaves "../" in front
// of the path (relative source paths of the generator), which is dropped here as well.
void appendSourcePath(PrefixText& out, const char* file)
{
    const char* p = file;
    while (p[0] == '.' && (p[1] == '/' || (p[1] == '.' && p[2] == '/')))
        p += p[1] == '/' ? 2 : 3;
    const int start = out.size();
    out.append(p, int(std::strlen(p)));
    std::replace(out.begin() + start, out.end(), '/', '\\');
}

// Local time as "yyyy-MM-dd HH:mm:ss.zzz" (the text CDateTime gives with that pattern). The date and time of
// day are formatted once a second per thread; the statement then only adds the milliseconds.
void appendLocalTimestamp(PrefixText& out)
{
    struct Cache
    {
        time_t second = -1;
        char text[64];
        int size = 0;
    };
    static thread_local Cache cache;
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    if (now.tv_sec != cache.second) {
        tzset();  // follow a changed TZ the way QDateTime does
        tm local;
        localtime_r(&now.tv_sec, &local);
        cache.size = snprintf(cache.text, sizeof cache.text, "%04d-%02d-%02d %02d:%02d:%02d.", local.tm_year + 1900,
                              local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
        cache.second = now.tv_sec;
    }
    out.append(cache.text, cache.size);
    const int ms = int(now.tv_nsec / 1000000);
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
    connect(thread, &QThread::finished, worker, &QObject::deleteLater);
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
// The first line of a batch starts the worker's period, so an idle logger's thread sleeps. Called with the
// logger's mutex held, so the worker cannot be gone meanwhile (stopWorker clears it under the mutex).
void wakeForFirstLine(const std::vector<LogEntry>& pending, LoggerWorker* worker)
{
    if (pending.empty() && worker)
        QMetaObject::invokeMethod(worker, &LoggerWorker::wake, Qt::QueuedConnection);
}
} // namespace

void Logger::log(const LogEntry& entry)
{
    QMutexLocker locker(&mutex);
    wakeForFirstLine(pending, worker);
    pending.push_back(entry);
}

void Logger::log(LogEntry&& entry)
{
    QMutexLocker locker(&mutex);
    wakeForFirstLine(pending, worker);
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
    PrefixText path;
    appendSourcePath(path, file);
    return QString::fromUtf8(path.constData(), path.size());
}

void appLogWrite(int level, const char* file, int line, const QString& message, bool withEpochMs)
{
    // tag, "[" time "][" path ":" line "]"
    PrefixText text;
    const QLatin1String tag = tagOf(level);
    text.append(tag.data(), tag.size());
    text.append('[');
    appendLocalTimestamp(text);
    text.append("][", 2);
    appendSourcePath(text, file);
    text.append(':');
    appendDecimal(text, line);
    text.append(']');
    Logger::instance()->log(LogEntry{0, QString::fromUtf8(text.constData(), text.size()), message, withEpochMs});
}

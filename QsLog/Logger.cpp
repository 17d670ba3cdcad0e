#include "Logger.h"

#include "AppDataLocation.h"
#include "LoggerWorker.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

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

void appendDecimal(QString& out, qint64 value)
{
    char digits[24];
    int n = 0;
    const bool negative = value < 0;
    quint64 v = negative ? 0 - quint64(value) : quint64(value);
    do {
        digits[n++] = char('0' + v % 10);
        v /= 10;
    } while (v);
    if (negative)
        out.append(QLatin1Char('-'));
    while (n)
        out.append(QLatin1Char(digits[--n]));
}

// The build maps the source root away; a build folder inside the source tree still leaves "../" in front
// of the path (relative source paths of the generator), which is dropped here as well.
void appendSourcePath(QString& out, const char* file)
{
    const char* p = file;
    while (p[0] == '.' && (p[1] == '/' || (p[1] == '.' && p[2] == '/')))
        p += p[1] == '/' ? 2 : 3;
    for (; *p; ++p) {
        if (static_cast<unsigned char>(*p) >= 0x80) {  // not ASCII: decode the rest as UTF-8
            out.append(QString::fromUtf8(p).replace(QLatin1Char('/'), QLatin1Char('\\')));
            return;
        }
        out.append(QLatin1Char(*p == '/' ? '\\' : *p));
    }
}

// Local time as "yyyy-MM-dd HH:mm:ss.zzz" (the text CDateTime gives with that pattern). The date and time of
// day are formatted once a second per thread; the statement then only adds the milliseconds.
void appendLocalTimestamp(QString& out)
{
    struct Cache
    {
        time_t second = -1;
        char text[64];
    };
    static thread_local Cache cache;
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    if (now.tv_sec != cache.second) {
        tzset();  // follow a changed TZ the way QDateTime does
        tm local;
        localtime_r(&now.tv_sec, &local);
        snprintf(cache.text, sizeof cache.text, "%04d-%02d-%02d %02d:%02d:%02d.", local.tm_year + 1900, local.tm_mon + 1,
                 local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
        cache.second = now.tv_sec;
    }
    out.append(QLatin1String(cache.text));
    const int ms = int(now.tv_nsec / 1000000);
    out.append(QLatin1Char(char('0' + ms / 100))).append(QLatin1Char(char('0' + ms / 10 % 10))).append(QLatin1Char(char('0' + ms % 10)));
}

}  // namespace

LogChannel::~LogChannel()
{
    if (file)
        file->flush();
    delete file;
}

Logger::Logger(QObject* parent) : QObject(parent), worker(new LoggerWorker(this)), thread(new QThread(this))
{
    thread->setObjectName(QStringLiteral("Logger"));
    worker->moveToThread(thread);
    connect(thread, &QThread::started, worker, &LoggerWorker::start);
    connect(thread, &QThread::finished, worker, &QObject::deleteLater);
    thread->start(QThread::InheritPriority);
}

Logger::~Logger()
{
    stopWorker();
    qDeleteAll(channels);
}

Logger* Logger::instance()
{
    static Logger* const logger = [] {
        auto* created = new Logger;
        // The logger lives until the process ends; its thread is stopped (after writing what is queued)
        // while the application object is destroyed, so the process ends with no thread running.
        qAddPostRoutine(&Logger::stopAtExit);
        return created;
    }();
    return logger;
}

void Logger::stopAtExit() { instance()->stopWorker(); }

void Logger::stopWorker()
{
    if (!thread->isRunning() || QThread::currentThread() == thread)
        return;
    QMetaObject::invokeMethod(worker, &LoggerWorker::onTimeout, Qt::BlockingQueuedConnection);
    thread->quit();
    thread->wait();
    worker = nullptr;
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
    QDir().mkpath(dir);

    auto* channel = new LogChannel{dir, name, nullptr, LoggerWorker::dayText(now.date())};
    channel->file = new QFile(dir + QLatin1Char('/') + name + QLatin1Char('_') + channel->date + QStringLiteral(".log"));
    channel->file->open(QIODevice::WriteOnly | QIODevice::Append);

    QMutexLocker locker(&mutex);
    if (channels.contains(id)) {  // opened meanwhile on another thread
        delete channel;
        return;
    }
    channels.insert(id, channel);
}

void Logger::log(const LogEntry& entry)
{
    QMutexLocker locker(&mutex);
    pending.push_back(entry);
}

void Logger::log(LogEntry&& entry)
{
    QMutexLocker locker(&mutex);
    pending.push_back(std::move(entry));
}

void Logger::setDayFolderHandler(std::function<void(const QString&)> handler)
{
    QMutexLocker locker(&mutex);
    dayFolderHandler = std::move(handler);
}

void Logger::setClockForTesting(std::function<QDateTime()> testClock)
{
    QMutexLocker locker(&mutex);
    clock = std::move(testClock);
}

void Logger::flushForTesting()
{
    if (thread->isRunning() && QThread::currentThread() != thread)
        QMetaObject::invokeMethod(worker, &LoggerWorker::onTimeout, Qt::BlockingQueuedConnection);
}

QDateTime Logger::currentTime()
{
    std::function<QDateTime()> testClock;
    {
        QMutexLocker locker(&mutex);
        testClock = clock;
    }
    return testClock ? testClock() : QDateTime::currentDateTime();
}

QString logSourcePath(const char* file)
{
    QString path;
    appendSourcePath(path, file);
    return path;
}

void appLogWrite(int level, const char* file, int line, const QString& message, bool withEpochMs)
{
    // Built in one string: tag, "[" time "][" path ":" line "]".
    QString prefix;
    prefix.reserve(48 + int(std::strlen(file)));
    prefix.append(tagOf(level)).append(QLatin1Char('['));
    appendLocalTimestamp(prefix);
    prefix.append(QLatin1String("]["));
    appendSourcePath(prefix, file);
    prefix.append(QLatin1Char(':'));
    appendDecimal(prefix, line);
    prefix.append(QLatin1Char(']'));
    Logger::instance()->log(LogEntry{0, std::move(prefix), message, withEpochMs});
}

#include "QsLog/LoggerWorker.h"

#include "AppDataLocation.h"
#include "PrivateFiles.h"
#include "QsLog/LogCipher.h"
#include "QsLog/Logger.h"
#include "StorageProblems.h"

#include <QDateTime>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <ctime>
#include <unistd.h>

namespace {

constexpr int TickMs = 100;
// Above this many entries the batch lists give their memory back after a burst.
constexpr size_t KeptCapacity = 16384;
// A channel's records are written once this many bytes wait, also inside a batch.
constexpr size_t WriteOutBytes = 256 * 1024;

void appendUtf8(std::string& out, const QString& text)
{
    const size_t start = out.size();
    out.resize(start + 3 * size_t(text.size()));  // a UTF-16 unit never takes more than 3 bytes
    auto* dst = reinterpret_cast<unsigned char*>(&out[start]);
    const ushort* p = text.utf16();
    const ushort* const end = p + text.size();
    while (p < end) {
        uint c = *p++;
        if (c < 0x80) {
            *dst++ = uchar(c);
        } else if (c < 0x800) {
            *dst++ = uchar(0xC0 | (c >> 6));
            *dst++ = uchar(0x80 | (c & 0x3F));
        } else {
            if (QChar::isHighSurrogate(c) && p < end && QChar::isLowSurrogate(*p)) {
                c = QChar::surrogateToUcs4(ushort(c), *p++);
                *dst++ = uchar(0xF0 | (c >> 18));
                *dst++ = uchar(0x80 | ((c >> 12) & 0x3F));
            } else {
                if (QChar::isSurrogate(c))  // unpaired: U+FFFD, as Qt's own conversion does
                    c = 0xFFFD;
                *dst++ = uchar(0xE0 | (c >> 12));
            }
            *dst++ = uchar(0x80 | ((c >> 6) & 0x3F));
            *dst++ = uchar(0x80 | (c & 0x3F));
        }
    }
    out.resize(size_t(dst - reinterpret_cast<unsigned char*>(&out[0])));
}

// Where to end a piece of at most `limit` bytes starting at `begin`: before the first byte of a character.
size_t cutPoint(const std::string& text, size_t begin, size_t limit)
{
    const size_t hard = begin + limit;
    if (hard >= text.size())
        return text.size();
    size_t cut = hard;
    while (cut > begin && hard - cut < 4 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return cut > begin && hard - cut < 4 ? cut : hard;  // not UTF-8 there: cut at the limit
}

}  // namespace

LoggerWorker::LoggerWorker(Logger* logger) : m_logger(logger) {}

LoggerWorker::~LoggerWorker() = default;

QString LoggerWorker::dayText(const QDate& date)
{
    char text[16];
    snprintf(text, sizeof text, "%04d%02d%02d", date.year(), date.month(), date.day());
    return QString::fromLatin1(text);
}

void LoggerWorker::start()
{
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(TickMs);
    connect(m_timer, &QTimer::timeout, this, &LoggerWorker::onTimeout);
    // Lines queued before the thread ran.
    wake();
}

void LoggerWorker::wake()
{
    if (m_timer && !m_timer->isActive())
        m_timer->start();
}

void LoggerWorker::onTimeout()
{
    QMap<int, LogChannel*> channels;
    std::function<void(const QString&)> dayFolderHandler;
    std::vector<LogEntry>& batch = m_logger->spare;
    {
        QMutexLocker locker(&m_logger->mutex);
        if (m_logger->pending.empty()) {
            m_logger->workerArmed = false; // the next line wakes the thread
            return;
        }
        std::swap(m_logger->pending, batch);
        channels = m_logger->channels;  // channels are never removed while the worker runs
        m_clock = m_logger->clock;
        dayFolderHandler = m_logger->dayFolderHandler;
    }
    if (!m_cipher) {
        m_cipher = std::make_unique<LogCipher>();
        if (!m_cipher->isValid())
            qWarning("Logger: the installation's log/key, log/iv or log/aad is missing or has the wrong length; "
                     "log lines are dropped");
    }

    std::vector<LogChannel*> written;
    for (const LogEntry& entry : batch) {
        LogChannel* channel = channels.value(entry.channel);
        if (!channel || !m_cipher->isValid())
            continue;
        const QString& day = today();
        const bool newDay = day != channel->date;
        if (newDay)
            rollOver(channel, day);
        composeLine(entry);
        if (writeRecords(channel) && std::find(written.begin(), written.end(), channel) == written.end())
            written.push_back(channel);
        if (newDay && dayFolderHandler)
            dayFolderHandler(appDataLocation() + QStringLiteral("/sdklogs/") + day);
    }
    // One write per file and batch: a crash loses at most the lines of about one timer period.
    for (LogChannel* channel : written)
        writeOut(channel);

    batch.clear();
    if (batch.capacity() > KeptCapacity)
        std::vector<LogEntry>().swap(batch);
    // Lines came in this period, more may follow: the period goes on, so their callers need not wake
    // the thread. A period that finds none ends it.
    if (m_timer)
        m_timer->start();
}

const QString& LoggerWorker::today()
{
    if (m_clock) {
        m_day = dayText(m_clock().date());
        m_dayStart = m_dayEnd = 0;
        return m_day;
    }
    // Asked for every line: the coarse clock (the last tick's time, a few milliseconds behind) costs a
    // fraction of the precise one, and a line is written a period after it was said anyway.
    timespec coarse{};
    clock_gettime(CLOCK_REALTIME_COARSE, &coarse);
    const qint64 now = qint64(coarse.tv_sec) * 1000 + coarse.tv_nsec / 1000000;
    if (now < m_dayStart || now >= m_dayEnd) {
        const QDate date = QDateTime::fromMSecsSinceEpoch(now).date();
        m_day = dayText(date);
        m_dayStart = QDateTime(date, QTime(0, 0)).toMSecsSinceEpoch();
        m_dayEnd = QDateTime(date.addDays(1), QTime(0, 0)).toMSecsSinceEpoch();
    }
    return m_day;
}

void LoggerWorker::rollOver(LogChannel* channel, const QString& day)
{
    writeOut(channel); // the old day's lines go into the old day's file
    channel->file->flush();
    channel->file->close();
    channel->file->setFileName(channel->dir + QLatin1Char('/') + channel->name + QLatin1Char('_') + day + QStringLiteral(".log"));
    PrivateFiles::prepareFile(channel->file->fileName());
    channel->file->open(QIODevice::WriteOnly | QIODevice::Append);
    channel->date = day;
}

void LoggerWorker::composeLine(const LogEntry& entry)
{
    m_line.clear();
    if (entry.file)
        Logger::appendStatementPrefix(m_line, entry);
    else
        appendUtf8(m_line, entry.prefix);
    m_line.push_back(' ');
    appendUtf8(m_line, entry.message);
    if (entry.withEpochMs) {
        m_line.push_back('(');
        m_line.append(std::to_string(QDateTime::currentMSecsSinceEpoch()));
        m_line.push_back(')');
    }
    const size_t nul = m_line.find('\0');
    if (nul != std::string::npos)
        m_line.resize(nul);
}

bool LoggerWorker::writeRecords(LogChannel* channel)
{
    if (!channel->file->isOpen())
        return false;
    size_t begin = 0;
    do {
        const size_t end = cutPoint(m_line, begin, MaxRecordText);
        const int size = int(end - begin);
        const int payload = LogCipher::TagSize + size;
        m_record.resize(size_t(payload) + 4);
        m_record[0] = char(0xF0);
        m_record[1] = char(payload >> 8);
        m_record[2] = char(payload & 0xFF);
        if (!m_cipher->encrypt(m_line.data() + begin, size, &m_record[3]))
            return false;
        m_record[size_t(payload) + 3] = char(0xFE);
        channel->unwritten.append(m_record);
        channel->recordEnds.push_back(channel->unwritten.size());
        begin = end;
    } while (begin < m_line.size());
    if (channel->unwritten.size() >= WriteOutBytes)
        writeOut(channel);
    return true;
}

void LoggerWorker::writeOut(LogChannel* channel)
{
    const std::string& bytes = channel->unwritten;
    if (bytes.empty())
        return;
    const int fd = channel->file->isOpen() ? channel->file->handle() : -1;
    struct stat st{};
    // The file is open for appending: the records go after its current end.
    bool ok = fd >= 0 && ::fstat(fd, &st) == 0;
    size_t done = 0;
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0)
            done += size_t(n);
        else if (n < 0 && errno == EINTR)
            continue;
        else
            ok = false;
    }
    if (!ok) {
        const int reason = errno;
        if (fd >= 0 && done > 0) {
            const auto whole = std::upper_bound(channel->recordEnds.begin(), channel->recordEnds.end(), done);
            const size_t keep = whole == channel->recordEnds.begin() ? 0 : *(whole - 1);
            if (keep < done && ::ftruncate(fd, off_t(st.st_size) + off_t(keep)) != 0)
                qWarning("Logger: %s ends inside a record: %s", qPrintable(channel->file->fileName()), strerror(errno));
        }
        if (!channel->writeFailing)
            qWarning("Logger: lines not written to %s: %s", qPrintable(channel->file->fileName()), strerror(reason));
        StorageProblems::instance()->report(StorageProblems::LogsNotWritten, channel->file->fileName());
    }
    channel->writeFailing = !ok;
    channel->unwritten.clear();
    channel->recordEnds.clear();
    if (channel->unwritten.capacity() > 4 * WriteOutBytes) {
        std::string().swap(channel->unwritten);
        std::vector<size_t>().swap(channel->recordEnds);
    }
}

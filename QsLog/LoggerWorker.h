#pragma once

#include <QDate>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <string>

class LogCipher;
class Logger;
class QTimer;
struct LogChannel;
struct LogEntry;

// Lives on the logger's thread: 100 ms after the first line of a batch is queued it takes the queued
// entries and appends them, enciphered and framed, to the daily file of their channel, one write a file
// and batch (more for a batch of many lines). The period goes on while lines come; the first one that finds
// nothing queued ends it, and the thread sleeps until a line wakes it.
//
// Record: 0xF0, payload length N (2 bytes, big-endian), payload (16-byte GCM tag + ciphertext), 0xFE.
// The text is the line's UTF-8 up to its first NUL; a text longer than one record holds is split over
// several records, cut between characters.
class LoggerWorker : public QObject
{
    Q_OBJECT
public:
    static constexpr int MaxRecordText = 0xFFFF - 16;

    explicit LoggerWorker(Logger* logger);
    ~LoggerWorker() override;

    // "yyyyMMdd" with plain digits.
    static QString dayText(const QDate& date);

public slots:
    void start();
    // A line was queued into an empty queue: the batch is written one period later.
    void wake();
    void onTimeout();

private:
    const QString& today();
    void rollOver(LogChannel* channel, const QString& day);
    void composeLine(const LogEntry& entry);
    // Adds the line's records to what the channel has to write; false when nothing was added.
    bool writeRecords(LogChannel* channel);
    // Appends the channel's whole records to its file. A write that fails part-way (no space left, a
    // file-size limit) is cut back to the last record it wrote whole, so that the file always ends on a
    // whole record and the lines written once space returns stay readable; the lost lines are dropped
    // and the user is told once.
    void writeOut(LogChannel* channel);

    Logger* m_logger;  // not a Qt parent: the logger lives on another thread
    QTimer* m_timer = nullptr;
    std::unique_ptr<LogCipher> m_cipher;

    // Taken from the logger with each batch.
    std::function<QDateTime()> m_clock;

    // The local day of the real clock and the span of epoch milliseconds it covers.
    QString m_day;
    qint64 m_dayStart = 0;
    qint64 m_dayEnd = 0;

    // Reused for every record so that writing allocates nothing in the steady state.
    std::string m_line;
    std::string m_record;
};

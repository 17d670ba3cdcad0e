/*
 * Logs lines through the process's one Logger and reads the files back with LogFileReader,
 * comparing text, record lengths and order. The slots run in the order they are declared and share
 * the open channels, the folder m_dir and the test clock m_now. The files are not emptied in
 * between, so a slot looks at the last record or counts the records before it logs. Once the day
 * has been changed to Day2 it stays there, and the slots after it use the second file. A flush
 * before reading makes sure that queued lines have arrived; linesArriveWithoutAFlush leaves it out
 * on purpose.
 */
#include "LogFileReader.h"
#include "QsLog/Logger.h"
#include "QsLog/LoggerWorker.h"
#include "TestEnv.h"

#include "AppDataLocation.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <memory>

namespace {
// Ten seconds before midnight and five seconds after, so the file names change from 20240305 to
// 20240306. This clock picks the day only: the stamps inside the lines are compared with the real
// time in lineFormat.
const QDateTime Day1(QDate(2024, 3, 5), QTime(23, 59, 50));
const QDateTime Day2(QDate(2024, 3, 6), QTime(0, 0, 5));
const QString SourcePath = QStringLiteral("tests\\log\\tst_logfile.cpp");
}

// The application channel as the program writes it, read back by the independent reader.
class TestLogFile : public QObject
{
    Q_OBJECT

    QString m_dir;
    QMutex m_nowLock;
    // Declared before m_logger because members are built in this order: the callback may be called
    // as soon as the logger exists, and needs a finished lock and time.
    QDateTime m_now = Day1;
    // The process's logger, made first, on the test's calendar.
    Logger m_logger{[this] {
        QMutexLocker locker(&m_nowLock);
        return m_now;
    }};
    QMutex m_foldersLock;
    QStringList m_dayFolders;

    QString appFile(const QDateTime& day) const { return m_dir + QStringLiteral("/APP_") + LoggerWorker::dayText(day.date()) + QStringLiteral(".log"); }

    QList<LogRecord> readAll(const QStringList& files)
    {
        int code = -1;
        QByteArray errors;
        const QList<LogRecord> records = LogFileReader::read(files, &code, &errors);
        // QVERIFY2 ends in a plain return, which a function with a return value cannot hold, hence
        // the lambda. A failure is recorded, but readAll goes on and returns what was read.
        [&] { QVERIFY2(code == 0, errors.constData()); }();
        return records;
    }

    static QString lineText(const QString& prefix, const QString& message) { return prefix + QLatin1Char(' ') + message; }

private slots:
    void initTestCase()
    {
        TestEnv::prepare();
        m_dir = appDataLocation() + QStringLiteral("/tslog");
        Logger* logger = Logger::instance();
        QCOMPARE(logger, &m_logger);
        logger->setDayFolderHandler([this](const QString& folder) {
            QMutexLocker locker(&m_foldersLock);
            m_dayFolders.append(folder);
        });
        logger->openChannel(0, m_dir, QStringLiteral("APP"));
        logger->openChannel(1, m_dir + QStringLiteral("/qvmSDKLog"), QStringLiteral("qvm_sdk"));
        QVERIFY(QFile::exists(appFile(Day1)));
        QVERIFY(QFile::exists(m_dir + QStringLiteral("/qvmSDKLog/qvm_sdk_20240305.log")));
    }

    void lineFormat_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("withEpochMs");
        QTest::addColumn<QString>("tag");
        QTest::newRow("debug") << int(LOG_DEBUG) << QStringLiteral("flow detail") << false << QStringLiteral("[DEBUG]");
        QTest::newRow("warn is 1") << int(LOG_WARN) << QStringLiteral("signed out elsewhere") << false << QStringLiteral("[WARN]");
        QTest::newRow("info is 2") << int(LOG_INFO) << QStringLiteral("request ok") << true << QStringLiteral("[INFO]");
        QTest::newRow("error") << int(LOG_ERROR) << QStringLiteral("request failed") << false << QStringLiteral("[ERROR]");
        QTest::newRow("fatal") << int(LOG_FATAL) << QStringLiteral("sdk line") << false << QStringLiteral("[FATAL]");
        QTest::newRow("unknown level has no tag") << 7 << QStringLiteral("odd level") << false << QString();
        QTest::newRow("negative level has no tag") << -1 << QStringLiteral("odd level") << false << QString();
        QTest::newRow("empty message keeps the blank") << int(LOG_INFO) << QString() << false << QStringLiteral("[INFO]");
        QTest::newRow("line breaks stay in one record") << int(LOG_INFO) << QStringLiteral("first\nsecond\r\nthird") << false << QStringLiteral("[INFO]");
        QTest::newRow("chinese timing line") << int(LOG_INFO) << QStringLiteral("use time: 加入会议 完成") << true << QStringLiteral("[INFO]");
    }

    void lineFormat()
    {
        QFETCH(int, level);
        QFETCH(QString, message);
        QFETCH(bool, withEpochMs);
        QFETCH(QString, tag);

        const QDateTime before = QDateTime::currentDateTime();
        int line = 0;
        if (withEpochMs) {
            // __LINE__ and the macro share one source line, so that both yield the same number;
            // moving APP_LOG to the next line would break the comparison of the source position.
            line = __LINE__; APP_LOG(level, message, true);
        } else {
            line = __LINE__; APP_LOG(level, message);
        }
        // Taken before the flush: the stamp has to come from the logging statement, not from the
        // later moment of writing. The epoch is allowed up to `written`, after the flush.
        const QDateTime statementDone = QDateTime::currentDateTime();
        Logger::instance()->flush();
        const qint64 written = QDateTime::currentMSecsSinceEpoch();

        const QList<LogRecord> records = readAll({appFile(m_now)});
        QVERIFY(!records.isEmpty());
        const QString text = records.last().text;

        // [TAG][yyyy-MM-dd HH:mm:ss.zzz][tests\log\tst_logfile.cpp:LINE] message(epoch)
        QVERIFY2(text.startsWith(tag + QLatin1Char('[')), qPrintable(text));
        // Skips the tag and one bracket, then takes the 23 characters of the stamp: 10 for the
        // date, a blank, 12 for the time. After "[INFO]" that starts at index 7, without a tag at
        // 1.
        const QString stamp = text.mid(tag.size() + 1, 23);
        const QDateTime stamped = QDateTime::fromString(stamp, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        QVERIFY2(stamped.isValid(), qPrintable(stamp));
        QVERIFY(stamped >= before && stamped <= statementDone);
        QString expected = tag + QLatin1Char('[') + stamp + QStringLiteral("][") + SourcePath + QLatin1Char(':')
            + QString::number(line) + QStringLiteral("] ") + message;
        if (!withEpochMs) {
            QCOMPARE(text, expected);
            return;
        }
        QVERIFY2(text.startsWith(expected + QLatin1Char('(')) && text.endsWith(QLatin1Char(')')), qPrintable(text));
        bool ok = false;
        // Two characters are the brackets around the number: with a 13-digit epoch the text is 15
        // longer than `expected`, and 15 - 2 leaves the 13 digits.
        const qint64 epoch = text.mid(expected.size() + 1, text.size() - expected.size() - 2).toLongLong(&ok);
        QVERIFY(ok);
        QVERIFY(epoch >= before.toMSecsSinceEpoch() && epoch <= written);
    }

    // The length field is the UTF-8 size of the text plus the 16-byte tag; records follow each other with
    // nothing in between, so the file is the sum of (n + 20) over its lines.
    void recordLengths()
    {
        const QList<LogRecord> records = readAll({appFile(m_now)});
        QVERIFY(!records.isEmpty());
        // A three-byte text has length 3 + 16 = 19 and takes 23 bytes in the file, so the next
        // record starts 23 further on.
        qint64 offset = 0;
        for (const LogRecord& r : records) {
            QCOMPARE(r.offset, offset);
            QCOMPARE(r.length, r.text.toUtf8().size() + 16);
            offset += r.text.toUtf8().size() + 20;
        }
        QCOMPARE(QFileInfo(appFile(m_now)).size(), offset);
    }

    void nulEndsTheLine()
    {
        const QString message = QStringLiteral("before") + QChar(0) + QStringLiteral("after");
        Logger::instance()->log(LogEntry{0, QStringLiteral("[INFO][nul]"), message, true});
        Logger::instance()->flush();
        const LogRecord last = readAll({appFile(m_now)}).last();
        QCOMPARE(last.text, QStringLiteral("[INFO][nul] before"));
        // The 18 bytes are 11 for the prefix, one blank and 6 for "before"; the nul itself is not
        // written, and no epoch follows.
        QCOMPARE(last.length, 16 + 18);
    }

    // A text longer than one record holds is split over several records, each cut between characters.
    void longLineIsSplit_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QList<int>>("sizes");
        // 65519 is 65535 - 16: with the tag added, the length still fits the two-byte field.
        const int max = LoggerWorker::MaxRecordText;  // 65519
        const int rest = max - 2;                      // after the prefix "P "
        QTest::newRow("exactly one record") << QString(rest, QLatin1Char('a')) << QList<int>{max};
        QTest::newRow("one byte over") << QString(rest + 1, QLatin1Char('a')) << QList<int>{max, 1};
        // Prefix and letters fill max - 1 bytes, and the one byte left cannot hold a three-byte
        // character, so both characters go to the second record: 2 * 3 = 6.
        QTest::newRow("three-byte character across the limit")
            << QString(rest - 1, QLatin1Char('a')) + QStringLiteral("会议") << QList<int>{max - 1, 6};
        // Two bytes are left for a four-byte character, so it moves whole: 4 + 1 = 5. It is two
        // QChars, and a cut between them would destroy it.
        QTest::newRow("surrogate pair across the limit")
            << QString(rest - 2, QLatin1Char('a')) + QString::fromUcs4(U"\U0001F600") + QStringLiteral("x") << QList<int>{max - 2, 5};
        // The prefix and 21839 characters fill the first record exactly, 2 + 65517. Without the
        // prefix 21839 characters give max - 2, and after three records two characters remain, 6
        // bytes.
        QTest::newRow("several records") << QString(max, QChar(0x4E2D)) << QList<int>{max, max - 2, max - 2, 6};
    }

    void longLineIsSplit()
    {
        QFETCH(QString, message);
        QFETCH(QList<int>, sizes);
        const int before = readAll({appFile(m_now)}).size();
        Logger::instance()->log(LogEntry{0, QStringLiteral("P"), message, false});
        Logger::instance()->flush();
        const QList<LogRecord> records = readAll({appFile(m_now)}).mid(before);
        QList<int> got;
        QString joined;
        for (const LogRecord& r : records) {
            got.append(r.text.toUtf8().size());
            QVERIFY(r.length <= 0xFFFF);
            joined += r.text;
        }
        // Nothing is lost or repeated at the cuts, and the later records do not carry the prefix
        // again.
        QCOMPARE(joined, lineText(QStringLiteral("P"), message));
        int total = 0;
        for (int s : sizes)
            total += s;
        QCOMPARE(total, lineText(QStringLiteral("P"), message).toUtf8().size());
        QCOMPARE(got, sizes);
    }

    // Lines of several threads all come back, each thread's in its own order, across the change of day:
    // the first write after midnight opens the new day's file and hands the engine its new day folder.
    void threadsAcrossDayRollOver()
    {
        constexpr int Threads = 4;
        constexpr int PerPhase = 400;
        const int oldCount = readAll({appFile(Day1)}).size();
        QSemaphore phaseDone;
        // One gate per phase. With a single semaphore, a fast thread could finish its second phase
        // and take the permit meant for a thread still waiting after the first.
        QSemaphore nextPhase[2];
        std::vector<std::unique_ptr<QThread>> threads;
        for (int t = 0; t < Threads; ++t) {
            threads.emplace_back(QThread::create([t, &phaseDone, &nextPhase] {
                for (int phase = 0; phase < 2; ++phase) {
                    for (int i = 0; i < PerPhase; ++i)
                        APP_LOG(LOG_DEBUG, QStringLiteral("thread %1 line %2").arg(t).arg(phase * PerPhase + i));
                    phaseDone.release();
                    nextPhase[phase].acquire();
                }
            }));
            threads.back()->start();
        }
        // All threads stand still here, and the flush puts their 1600 lines into the old day's
        // file before the clock moves; lines still queued could otherwise land in the new one.
        phaseDone.acquire(Threads);
        Logger::instance()->flush();
        {
            QMutexLocker locker(&m_nowLock);
            m_now = Day2;
        }
        nextPhase[0].release(Threads);
        phaseDone.acquire(Threads);
        // Channel 1 changes its day only when it is written to, so this line is what produces its
        // new file and the second folder entry.
        Logger::instance()->log(LogEntry{1, QStringLiteral("[FATAL][sdk]"), QStringLiteral("engine line"), false});
        nextPhase[1].release(Threads);
        for (auto& thread : threads)
            QVERIFY(thread->wait(30000));
        Logger::instance()->flush();

        const QList<LogRecord> oldDay = readAll({appFile(Day1)}).mid(oldCount);
        const QList<LogRecord> newDay = readAll({appFile(Day2)});
        QCOMPARE(oldDay.size(), Threads * PerPhase);
        QCOMPARE(newDay.size(), Threads * PerPhase);
        const QRegularExpression pattern(QStringLiteral("^\\[DEBUG\\]\\[[^]]+\\]\\[tests\\\\log\\\\tst_logfile\\.cpp:\\d+\\] thread (\\d) line (\\d+)$"));
        // Threads may interleave, so each has its own counter: next[t] is the line number expected
        // from thread t.
        QVector<int> next(Threads, 0);
        for (const LogRecord& r : oldDay + newDay) {
            const QRegularExpressionMatch m = pattern.match(r.text);
            QVERIFY2(m.hasMatch(), qPrintable(r.text));
            const int t = m.captured(1).toInt();
            QCOMPARE(m.captured(2).toInt(), next[t]);
            ++next[t];
            QCOMPARE(r.file == appFile(Day1), next[t] <= PerPhase);
        }
        QCOMPARE(next, QVector<int>(Threads, 2 * PerPhase));

        const QList<LogRecord> sdk = readAll({m_dir + QStringLiteral("/qvmSDKLog/qvm_sdk_20240306.log")});
        QCOMPARE(LogFileReader::texts(sdk), QStringList{QStringLiteral("[FATAL][sdk] engine line")});
        const QString folder = appDataLocation() + QStringLiteral("/sdklogs/20240306");
        QMutexLocker locker(&m_foldersLock);
        QCOMPARE(m_dayFolders, (QStringList{folder, folder}));  // once per channel
    }

    // Lines reach the file by themselves, without a flush: the first one wakes the sleeping worker, the
    // ones that follow within its period are only queued, and one that comes after a period found nothing
    // (the gap below lets the period end) has to wake it again.
    void linesArriveWithoutAFlush()
    {
        Logger::instance()->flush();
        const int before = readAll({appFile(m_now)}).size();
        for (int round = 0; round < 4; ++round) {
            APP_LOG(LOG_INFO, QStringLiteral("unflushed %1a").arg(round));
            APP_LOG(LOG_INFO, QStringLiteral("unflushed %1b").arg(round));
            QTRY_COMPARE(readAll({appFile(m_now)}).size(), before + 2 * (round + 1));
            const QStringList texts = LogFileReader::texts(readAll({appFile(m_now)}));
            QVERIFY(texts.last().endsWith(QStringLiteral("] unflushed %1b").arg(round)));
            // Pauses after rounds 1 and 3, so round 2 meets an idle worker, while round 1 follows
            // as soon as the lines of round 0 are read.
            if (round % 2)
                QTest::qWait(300);
        }
    }

    void unopenedChannelWritesNothing()
    {
        auto snapshot = [] {
            QMap<QString, QByteArray> files;
            QDirIterator it(TestEnv::root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile file(it.next());
                if (file.open(QIODevice::ReadOnly))
                    files.insert(file.fileName(), QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256));
            }
            return files;
        };
        // Lines still queued from earlier slots would otherwise change a file between the two
        // snapshots.
        Logger::instance()->flush();
        const auto before = snapshot();
        Logger::instance()->log(LogEntry{5, QStringLiteral("[INFO][x]"), QStringLiteral("channel five"), false});
        Logger::instance()->flush();
        QCOMPARE(snapshot(), before);
    }

    // Lines logged just before a normal exit are written, and the process ends cleanly.
    void exitWritesQueuedLines()
    {
        const QString dir = TestEnv::root() + QStringLiteral("/exit-writer");
        QByteArray err;
        // Needs a process of its own, since the logger here lives until the tests are over. The
        // helper gets a folder and the number of lines; exit code 0 and an empty error output
        // stand for a clean end.
        QCOMPARE(TestEnv::runProgram(QStringLiteral(LOG_EXIT_WRITER), {dir, QStringLiteral("200")}, nullptr, &err), 0);
        QVERIFY2(err.isEmpty(), err.constData());
        const QStringList files = QDir(dir).entryList({QStringLiteral("APP_*.log")}, QDir::Files);
        QCOMPARE(files.size(), 1);
        const QList<LogRecord> records = readAll({dir + QLatin1Char('/') + files.first()});
        QCOMPARE(records.size(), 200);
        for (int i = 0; i < records.size(); ++i)
            QVERIFY2(records[i].text.endsWith(QStringLiteral("] exit line %1").arg(i)), qPrintable(records[i].text));
    }
};

QTEST_GUILESS_MAIN(TestLogFile)
#include "tst_logfile.moc"

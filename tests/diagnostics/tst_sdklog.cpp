// The SDK log channel read back with the independent log reader, and the log upload that the service
// requests, as the local HTTPS service receives it (multipart parts, headers, zipped engine folders).
#include "AppDataLocation.h"
#include "DiagEnv.h"
#include "LogFileReader.h"
#include "QsLog/Logger.h"
#include "QsLog/qvmSDKLog.h"
#include "Tools/net/HttpRequrest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <QTest>
#include <thread>

namespace {
const QString kUpload = QStringLiteral("/middle/client/log/escalationClientLogFiles");

// Creates missing parent folders and replaces whatever the file held. A valid `modified` is
// stamped on the file, while the default QDateTime is invalid and leaves the time of writing. A
// failed check marks the running test as failed but returns from this helper alone, so the caller
// goes on with its next line.
void writeFile(const QString& path, const QByteArray& content, const QDateTime& modified = QDateTime())
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.flush(); // a later flush would set the modification time again
    if (modified.isValid())
        QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

// A file that cannot be opened yields a marker instead of an empty array, so an upload that
// arrived empty can't pass as equal to a source that is not there.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The request object is looked up among the singleton's children to read its pendingCount().
// findChild gives null when there is none, so the singleton must own its request by the time a
// test asks.
HttpRequrest* uploadRequest() { return qvmSDKLog::instance()->findChild<HttpRequrest*>(); }
}

// The tests share the day files written once by initTestCase, whose 2024 dates keep them apart
// from the files the running channels write. An upload test calls uploadLogs, lets receive() run
// the event loop until the answers are in, compares what the service recorded, then waits until no
// upload folder is left. That last wait matters to the next test too, since sameDayTwice and
// rangeRefused check the folders that exist at that moment.
class TstSdkLog : public QObject
{
    Q_OBJECT
private:
    DiagEnv m_env;
    // Lies inside m_appDir. The listings take files of one folder only and do not descend, so the
    // two channels do not mix.
    QString m_sdkDir;
    QString m_appDir;

    // Flushes before listing, because a line still held by the logger would be missing from the
    // files read here. Sorting by name puts day files in date order.
    QStringList appLogLines()
    {
        Logger::instance()->flush();
        QStringList files;
        // The test's own day files of 2024 are plain text, not records.
        for (const QFileInfo& f : QDir(m_appDir).entryInfoList({QStringLiteral("APP_*.log")}, QDir::Files, QDir::Name)) {
            if (!f.fileName().startsWith(QLatin1String("APP_2024")))
                files.append(f.absoluteFilePath());
        }
        return LogFileReader::texts(LogFileReader::read(files));
    }

    // Counts matching lines, not matches: a line holding the needle twice adds one. The files are
    // read afresh on each call and include lines of earlier tests, so a caller needs a text unique
    // to it or a count taken beforehand.
    int appLogCount(const QString& needle)
    {
        int n = 0;
        for (const QString& line : appLogLines())
            n += line.contains(needle) ? 1 : 0;
        return n;
    }

    // The requests of one upload, in the order the service received them, keyed by file name.
    QMap<QString, RecordedRequest> receive(int count)
    {
        // The requests start from the event loop, so it has to run while waiting.
        QMap<QString, RecordedRequest> byName;
        // Both conditions are needed: a request that has reached the service may still be waiting
        // for its answer on the client side. More requests than expected also end the wait, which
        // is why upload() compares the exact count afterwards. On a timeout the map comes back
        // empty, and a comparison of its keys then fails.
        if (!QTest::qWaitFor([&] { return m_env.service.requestCount(kUpload) >= count && uploadRequest()->pendingCount() == 0; }, TestWaits::kEventMs))
            return byName;
        // A second request with the same file name replaces the first in the map, and keys() comes
        // out sorted by name rather than by arrival.
        for (const RecordedRequest& r : m_env.service.requests(kUpload))
            byName.insert(r.field(QStringLiteral("filename")), r);
        return byName;
    }

    // Upload folders still in the temporary folder.
    static QStringList uploadFolders()
    {
        // Only direct sub-folders are listed, so a loose file in the temporary root does not count
        // as an upload.
        return QDir(qvmSDKLog::tempRoot()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    }

private slots:
    void initTestCase()
    {
        const QString data = appDataLocation();
        m_appDir = data + QStringLiteral("/tslog");
        m_sdkDir = data + QStringLiteral("/tslog/qvmSDKLog");
        // The prefixes given here are what the name filters APP_*.log and qvm_sdk_*.log rely on,
        // and both folders are then handed to qvmSDKLog as the places to collect from.
        Logger::instance()->openChannel(0, m_appDir, QStringLiteral("APP"));
        Logger::instance()->openChannel(1, m_sdkDir, QStringLiteral("qvm_sdk"));
        qvmSDKLog::instance()->setLogDirs(m_sdkDir, m_appDir);
        QString error;
        QVERIFY2(m_env.start(&error), qPrintable(error));
        // The location given at login is the one upload() expects back in the X-Location header.
        m_env.login(QStringLiteral("loc-up"));

        // Day files of both channels, a file without a day in its name, the engine's day folders.
        const QDateTime inDay(QDate(2024, 1, 4), QTime(13, 0));
        // A file without a day in its name can only be placed by its modification time. No range
        // used by the tests reaches 9 January, so stale.log must never be sent, while extra.log,
        // stamped 4 January 13:00, belongs to ranges that include that day.
        const QDateTime outDay(QDate(2024, 1, 9), QTime(13, 0));
        writeFile(m_appDir + QStringLiteral("/APP_20240103.log"), "app 3");
        writeFile(m_appDir + QStringLiteral("/APP_20240104.log"), "app 4");
        writeFile(m_appDir + QStringLiteral("/APP_20240105.log"), "app 5");
        writeFile(m_appDir + QStringLiteral("/extra.log"), "extra", inDay);
        writeFile(m_appDir + QStringLiteral("/stale.log"), "stale", outDay);
        // The day fits but the suffix does not, so this file is absent from the expected names for
        // 4 January.
        writeFile(m_appDir + QStringLiteral("/APP_20240104.txt"), "not a log");
        writeFile(m_sdkDir + QStringLiteral("/qvm_sdk_20240104.log"), "sdk 4");
        writeFile(m_sdkDir + QStringLiteral("/qvm_sdk_20240106.log"), "sdk 6");
        writeFile(data + QStringLiteral("/sdklogs/20240104/engine.log"), "engine 4");
        // The nested file shows whether zipping a day folder takes its sub-folders along.
        writeFile(data + QStringLiteral("/sdklogs/20240104/sub/detail.log"), "detail 4");
        writeFile(data + QStringLiteral("/sdklogs/20240106/engine.log"), "engine 6");
    }

    void init()
    {
        // Runs before each test and each data row. Requests left from before would satisfy the
        // waits at once, and an unused scripted answer would go to the wrong upload.
        m_env.service.clearRequests();
        m_env.service.clearScripts();
    }

    // Lines of the channel: "[FATAL]", the bracketed time and source, one blank, the time again, two
    // blanks, the text.
    void writeLines()
    {
        const QString text = QStringLiteral("[IM][ImSDK][InitSDK][START]初始化 SDK");
        qvmSDKLog::write(text);
        // The second line comes from another thread. Joining before the flush fixes the order of
        // the two lines and makes sure both are written when the files are read.
        std::thread other([] { qvmSDKLog::write(QStringLiteral("[APP][Other][thread]")); });
        other.join();
        Logger::instance()->flush();
        QStringList files;
        for (const QFileInfo& f : QDir(m_sdkDir).entryInfoList({QStringLiteral("qvm_sdk_*.log")}, QDir::Files, QDir::Name)) {
            if (!f.fileName().startsWith(QLatin1String("qvm_sdk_2024")))
                files.append(f.absoluteFilePath());
        }
        // Starts at -1 so that the 0 checked below must have been set by the reader.
        int code = -1;
        const QStringList lines = LogFileReader::texts(LogFileReader::read(files, &code));
        QCOMPARE(code, 0);
        // The exact number counts on nothing else having been written to this channel, so a test
        // placed ahead of this one that writes to it would break the check.
        QCOMPARE(lines.size(), 2);
        // Group 1 is the bracketed time, group 2 its repetition and group 3 the text. The line
        // number in the source is matched by digits alone, so moving the logging statement does
        // not break the test.
        const QRegularExpression shape(QStringLiteral("^\\[FATAL\\]\\[(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3})\\]"
                                                      "\\[QsLog\\\\qvmSDKLog\\.cpp:\\d+\\] (\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3})  (.*)$"));
        const QRegularExpressionMatch first = shape.match(lines.at(0));
        QVERIFY2(first.hasMatch(), qPrintable(lines.at(0)));
        QCOMPARE(first.captured(1), first.captured(2));
        QCOMPARE(first.captured(3), text);
        QVERIFY(shape.match(lines.at(1)).hasMatch());
    }

    // Expected names are listed in sorted order because they are compared with the keys of a QMap.
    // The kind selects the channel: MONTH gives application files, OTHER gives SDK files plus the
    // zipped engine folder.
    void upload_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QStringList>("names");

        QTest::newRow("one day, application channel") << "MONTH" << "2024-01-04" << "2024-01-04"
                                                      << QStringList{"APP_20240104.log", "extra.log"};
        QTest::newRow("two days") << "MONTH" << "2024-01-04" << "2024-01-05"
                                  << QStringList{"APP_20240104.log", "APP_20240105.log", "extra.log"};
        // Lower-case "other" is not taken as OTHER and yields an application file. extra.log is
        // missing here because its time, 4 January, is after the requested day.
        QTest::newRow("lower-case other") << "other" << "2024-01-03" << "2024-01-03" << QStringList{"APP_20240103.log"};
        QTest::newRow("other") << "OTHER" << "2024-01-04" << "2024-01-04"
                               << QStringList{"meetsdklog_20240104.zip", "qvm_sdk_20240104.log"};
    }

    void upload()
    {
        QFETCH(QString, kind);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QStringList, names);

        qvmSDKLog::instance()->uploadLogs(start, end, QStringLiteral("LOG-77"), kind, QStringLiteral("ignored"));
        const QMap<QString, RecordedRequest> received = receive(names.size());
        QCOMPARE(uploadRequest()->pendingCount(), 0);
        QCOMPARE(received.keys(), names);
        // The keys alone would hide a file sent twice, since equal names share one map entry.
        QCOMPARE(m_env.service.requestCount(kUpload), names.size());
        for (const RecordedRequest& r : received) {
            QStringList partNames;
            for (const RecordedRequest::Part& p : r.parts)
                partNames.append(p.name);
            partNames.sort();
            // Comparing the whole sorted list rejects missing, additional and repeated parts,
            // whatever order they were sent in.
            QCOMPARE(partNames, (QStringList{"beginTime", "crashFile", "creationTime", "endTime", "filename", "logId", "mothInfo"}));
            QCOMPARE(r.field(QStringLiteral("beginTime")), start);
            QCOMPARE(r.field(QStringLiteral("endTime")), end);
            QCOMPARE(r.field(QStringLiteral("logId")), QStringLiteral("LOG-77"));
            QCOMPARE(r.field(QStringLiteral("mothInfo")), kind);
            // The moment of creation is not known to the test, so only its format is checked.
            QVERIFY(QDateTime::fromString(r.field(QStringLiteral("creationTime")), QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid());
            const RecordedRequest::Part* file = r.part(QStringLiteral("crashFile"));
            QVERIFY(file);
            QCOMPARE(file->fileName, r.field(QStringLiteral("filename")));
            QCOMPARE(r.header("Auth-Type"), QByteArray("API"));
            QCOMPARE(r.bearerToken(), m_env.user.accessToken);
            QCOMPARE(r.header("X-Location"), QByteArray("loc-up"));
            if (file->fileName.endsWith(QLatin1String(".log"))) {
                // The content is compared with the original in the log folder, because the copy
                // made for the upload may already be deleted. The file name's prefix tells which
                // folder that is.
                const QString source = (file->fileName.startsWith(QLatin1String("qvm_sdk")) ? m_sdkDir : m_appDir) + QLatin1Char('/') + file->fileName;
                QCOMPARE(file->content, readFile(source));
            } else {
                // The engine's day folder, zipped with its sub-folders: listed by unzip.
                QTemporaryDir dir;
                writeFile(dir.filePath(QStringLiteral("a.zip")), file->content);
                QByteArray listing;
                // -Z1 makes unzip print bare entry names, one a line. Exit code 0 also shows that
                // the archive can be read.
                QCOMPARE(TestEnv::runProgram(QStringLiteral("unzip"), {QStringLiteral("-Z1"), dir.filePath(QStringLiteral("a.zip"))}, &listing), 0);
                QStringList entries;
                for (const QString& e : QString::fromUtf8(listing).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                    // Folder entries end with a slash and are dropped, so the result does not
                    // depend on whether the archive stores them.
                    if (!e.endsWith(QLatin1Char('/')))
                        entries.append(e);
                }
                entries.sort();
                QCOMPARE(entries, (QStringList{"engine.log", "sub/detail.log"}));
            }
        }
        // Every copy goes once its answer is in, and with it the upload's folder.
        QTRY_VERIFY(uploadFolders().isEmpty());
    }

    void rangeRefused_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::newRow("reversed") << "2024-01-05" << "2024-01-04";
        QTest::newRow("not a date") << "2024/01/04" << "2024-01-04";
    }

    void rangeRefused()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        // Taken before the call because the log keeps the lines of earlier rows: if the first row
        // goes from 0 to 1, the second has to go from 1 to 2.
        const int before = appLogCount(QStringLiteral("upload log file. start datetime greater than end datetime."));
        qvmSDKLog::instance()->uploadLogs(start, end, QStringLiteral("L"), QStringLiteral("MONTH"), QString());
        // Gives a request queued by mistake the chance to start before the checks for none.
        QCoreApplication::processEvents();
        QCOMPARE(uploadRequest()->pendingCount(), 0);
        QCOMPARE(appLogCount(QStringLiteral("upload log file. start datetime greater than end datetime.")), before + 1);
        QVERIFY(uploadFolders().isEmpty());
    }

    // Refused uploads free their copies too, and a second upload of the same day is not blocked by
    // anything of the first (each upload has a folder of its own).
    void sameDayTwice()
    {
        // The answer is held back for 300 ms so that the uploads overlap.
        m_env.service.script(kUpload, ScriptedAnswer::error(500, 500, QStringLiteral("busy")).delayed(300));
        qvmSDKLog::instance()->uploadLogs(QStringLiteral("2024-01-03"), QStringLiteral("2024-01-03"), QStringLiteral("A"),
                                          QStringLiteral("MONTH"), QString());
        qvmSDKLog::instance()->uploadLogs(QStringLiteral("2024-01-03"), QStringLiteral("2024-01-03"), QStringLiteral("B"),
                                          QStringLiteral("MONTH"), QString());
        QCoreApplication::processEvents();
        // Both uploads copy APP_20240103.log. Two folders at the same time show that the copies do
        // not share a place.
        QCOMPARE(uploadFolders().size(), 2);
        // Called for the wait alone: both requests carry the same file name, so its map would hold
        // just one of them. The ids are read from the full request list instead.
        receive(2);
        QStringList ids;
        for (const RecordedRequest& r : m_env.service.requests(kUpload))
            ids.append(r.field(QStringLiteral("logId")));
        ids.sort();
        QCOMPARE(ids, (QStringList{"A", "B"}));
        QTRY_VERIFY(uploadFolders().isEmpty());
    }

    // A folder left by an earlier run (its answers never came) goes with the next upload.
    void leftOverFolderRemoved()
    {
        writeFile(qvmSDKLog::tempRoot() + QStringLiteral("/old-run/APP_20240103.log"), "left over");
        writeFile(qvmSDKLog::tempRoot() + QStringLiteral("/APP_20240103.log"), "a file beside the folders stays");
        qvmSDKLog::instance()->uploadLogs(QStringLiteral("2024-01-03"), QStringLiteral("2024-01-03"), QStringLiteral("C"),
                                          QStringLiteral("MONTH"), QString());
        receive(1);
        QTRY_VERIFY(uploadFolders().isEmpty());
        // uploadFolders() does not see loose files, so this one is checked by itself.
        QVERIFY(QFileInfo::exists(qvmSDKLog::tempRoot() + QStringLiteral("/APP_20240103.log")));
    }

    // An answer for a path outside the upload folders deletes nothing.
    void foreignPathKept()
    {
        const QString path = appDataLocation() + QStringLiteral("/elsewhere/tempfiles/keep.log");
        writeFile(path, "keep");
        // The handler is called directly, with no upload behind the answer, so the filePath entry
        // is its only link to the file.
        qvmSDKLog::instance()->handleHttpResponse(0, QByteArray(), QStringLiteral("UPLOADFILE"), {{QStringLiteral("filePath"), path}});
        QVERIFY(QFileInfo::exists(path));
    }

    // Moves the engine folder away for one OTHER upload. Where upload() receives a zip and a log
    // for 4 January, only the log may arrive here, and the absent folder is logged once with its
    // path. The folder is moved back before the end so that later OTHER uploads find it.
    void missingEngineFolder()
    {
        const QString root = appDataLocation() + QStringLiteral("/sdklogs");
        // QDir::rename takes absolute paths as they are, so a folder can be renamed through a QDir
        // opened on itself.
        QVERIFY(QDir(root).rename(root, root + QStringLiteral(".away")));
        qvmSDKLog::instance()->uploadLogs(QStringLiteral("2024-01-04"), QStringLiteral("2024-01-04"), QStringLiteral("D"),
                                          QStringLiteral("OTHER"), QString());
        const QMap<QString, RecordedRequest> received = receive(1);
        QCOMPARE(received.keys(), QStringList{QStringLiteral("qvm_sdk_20240104.log")});
        QCOMPARE(appLogCount(QStringLiteral("sdklogs directory not found: ") + root), 1);
        QVERIFY(QDir(root + QStringLiteral(".away")).rename(root + QStringLiteral(".away"), root));
        QTRY_VERIFY(uploadFolders().isEmpty());
    }

    void cleanupTestCase() { m_env.service.stop(); }
};

int main(int argc, char** argv)
{
    // Comes before QApplication so that whatever it prepares is in place when the application
    // object is built.
    TestEnv::prepare();
    QApplication app(argc, argv);
    TstSdkLog test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sdklog.moc"

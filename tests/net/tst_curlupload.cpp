/*
 * Sends multipart forms through CurlUtil::sendFile on a WorkerRun and compares what the receiving
 * side saw with the bytes written to disk here. initTestCase has to run first, because it starts
 * the shared service and creates the two files that later cases upload or read. formAtService
 * looks parts up by name in the service's record, while formOnWire uses a WireServer of its own
 * and checks part order and request headers. The remaining cases cover files that yield no
 * content, the progress steps, and the file reader called directly.
 */
#include "LocalService.h"
#include "NetTestSupport.h"
#include "TestEnv.h"
#include "AppLog.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

// The multipart upload of the transfer worker, read back by the local service and by Python's email
// parser from the bytes on the wire.
class TestCurlUpload : public QObject
{
    Q_OBJECT
private:
    // Members are destroyed in reverse order, so m_service goes before the directories declared
    // above it are deleted.
    QTemporaryDir m_certDir;
    QTemporaryDir m_files;
    std::unique_ptr<LocalService> m_service;
    // Passed as the "_uuid_" option of every upload; formOnWire expects it back as the traceId
    // header.
    const QString m_uuid = QStringLiteral("abcdefabcdefabcdefabcdefabcdef01");
    QString m_crashPath;
    QString m_logPath;
    // The exact bytes behind m_crashPath and m_logPath, kept so that the received parts can be
    // compared with them.
    QByteArray m_crash;
    QByteArray m_log;

    QString writeFile(const QString& name, const QByteArray& content)
    {
        const QString path = m_files.path() + QLatin1Char('/') + name;
        // The QFile destructor flushes and closes the file on return, so the content is on disk
        // before a caller uses the path.
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(content);
        return path;
    }

    // Each call allocates a new map, and the tests pass the pointer to sendFile without deleting
    // or reusing it. QMap iterates by key, here creationTime, file, sendfile, 名字, which is the
    // part order formOnWire expects. The "sendfile" entry arrives as the part "crashFile".
    QMap<QString, QString>* fullForm() const
    {
        return new QMap<QString, QString>{{"creationTime", "2024-05-01 10:00:00"},
                                          {"sendfile", m_crashPath},
                                          {"file", m_logPath},
                                          {"名字", "值 & = \"x\""}};
    }

private slots:
    // Qt Test calls this once before the other slots and skips them all if a check in here fails.
    void initTestCase()
    {
        AppLog::open();
        m_service = startTrustedService(m_certDir.path());
        QVERIFY(m_service);
        for (int i = 0; i < 3000; ++i)
            m_crash.append(char(i % 256));   // zero bytes and CR LF inside
        // A multipart delimiter is a line break followed by two hyphens and the boundary. This
        // tail has the same shape, so a receiver that split on the shape alone would cut the part
        // short.
        m_crash.append("\r\n--boundary-like\r\n");
        m_log = QByteArray("PK\x03\x04 log archive ") + QByteArray(500, 'z');
        m_crashPath = writeFile(QStringLiteral("crash 1.dmp"), m_crash);
        m_logPath = writeFile(QStringLiteral("日志.zip"), m_log);
    }

    // Every part arrives: files under "crashFile" and "file" with their own names; text fields as UTF-8.
    void formAtService()
    {
        // The answer is scripted before the run starts, so it is in place when the request comes
        // in.
        m_service->script(QStringLiteral("/middle/client/upload"), ScriptedAnswer::ok().unenciphered());
        // sendFile gets a pointer to this local, so it must outlive the transfer. It is declared
        // before the WorkerRun and therefore destroyed after it, even when a failed check returns
        // early.
        QVariantMap option{{"_uuid_", m_uuid}};
        RequestSnapshot snapshot;
        snapshot.webOrigin = m_service->baseUrl();
        WorkerRun run(snapshot);
        const QString url = m_service->baseUrl() + QStringLiteral("/middle/client/upload");
        run.start([&](CurlUtil* w) { w->sendFile(RequestContext(), url, fullForm(), &option); });
        QVERIFY(run.wait());
        QCOMPARE(run.outcome().kind, TransferOutcome::Response);
        QCOMPARE(run.outcome().code, 200);
        QVERIFY(run.outcome().headerText.isEmpty());

        const auto seen = m_service->waitForRequest(QStringLiteral("/middle/client/upload"));
        QVERIFY(seen);
        QVERIFY2(seen->headerProblems.isEmpty(), qPrintable(seen->headerProblems.join("; ")));
        QStringList names;
        for (const RecordedRequest::Part& p : seen->parts)
            names << p.name;
        // The service's parser hands the parts over sorted by name; formOnWire checks the order sent.
        names.sort();
        // Comparing the whole list also rules out extra and repeated parts. A mismatch returns
        // from the test, so the part() results dereferenced below are reached only when both file
        // parts exist.
        QCOMPARE(names, (QStringList{"crashFile", "creationTime", "file", "名字"}));
        QCOMPARE(seen->field(QStringLiteral("creationTime")), QStringLiteral("2024-05-01 10:00:00"));
        QCOMPARE(seen->field(QStringLiteral("名字")), QStringLiteral("值 & = \"x\""));
        QCOMPARE(seen->part(QStringLiteral("crashFile"))->fileName, QStringLiteral("crash 1.dmp"));
        QCOMPARE(seen->part(QStringLiteral("crashFile"))->content, m_crash);
        QCOMPARE(seen->part(QStringLiteral("file"))->fileName, QStringLiteral("日志.zip"));
        QCOMPARE(seen->part(QStringLiteral("file"))->content, m_log);
    }

    // The same form as Python's email parser reads it, and the upload's own header set on the wire.
    void formOnWire()
    {
        // This server answers with a JSON description of the request it received, so the evidence
        // is read from the response body of the run itself.
        WireServer wire;
        QVERIFY(wire.start(m_certDir.path()));
        QVariantMap option{{"_uuid_", m_uuid}};
        // Authorization and X-Location must pass through unchanged. traceId and version collide
        // with headers the upload sets itself, and the checks below show that the caller's values
        // lose.
        option.insert(QStringLiteral("headers"),
                      QVariant::fromValue(QMap<QString, QString>{{"Authorization", "Bearer upload-token"},
                                                                 {"X-Location", "gz"},
                                                                 {"traceId", "from-caller"},
                                                                 {"version", "9.9.9"}}));
        RequestSnapshot snapshot;
        snapshot.webOrigin = QStringLiteral("https://origin.test");
        snapshot.languageCode = QStringLiteral("zh-CN");
        WorkerRun run(snapshot);
        const QString url = wire.baseUrl() + QStringLiteral("/middle/client/upload");
        run.start([&](CurlUtil* w) { w->sendFile(RequestContext(), url, fullForm(), &option); });
        QVERIFY(run.wait());
        QCOMPARE(run.outcome().kind, TransferOutcome::Response);
        // A body that isn't valid JSON gives an empty object, and the next check then prints the
        // server's error output instead.
        const QJsonObject seen = QJsonDocument::fromJson(run.outcome().body).object();
        QVERIFY2(!seen.isEmpty(), qPrintable(wire.errorOutput()));

        const QStringList names = wireHeaderNames(seen);
        // libcurl can add "Expect: 100-continue" to a larger POST on its own and then hold the
        // body back while it waits for the server.
        QVERIFY(!names.contains(QStringLiteral("Expect")));
        QVERIFY(!names.contains(QStringLiteral("Accept-Language")));
        QVERIFY(!names.contains(QStringLiteral("newWin")));
        QCOMPARE(wireHeader(seen, QStringLiteral("traceId")), m_uuid);
        QCOMPARE(wireHeader(seen, QStringLiteral("version")), QStringLiteral("2.4.2"));
        QCOMPARE(wireHeader(seen, QStringLiteral("from")), QStringLiteral("PC_WIN"));
        QCOMPARE(wireHeader(seen, QStringLiteral("Origin")), QStringLiteral("https://origin.test"));
        QCOMPARE(wireHeader(seen, QStringLiteral("Authorization")), QStringLiteral("Bearer upload-token"));
        QCOMPARE(wireHeader(seen, QStringLiteral("X-Location")), QStringLiteral("gz"));
        // Only the prefix is compared because the boundary after it is generated for the request.
        QVERIFY(wireHeader(seen, QStringLiteral("Content-Type")).startsWith(QStringLiteral("multipart/form-data; boundary=")));

        const QJsonArray parts = seen.value(QStringLiteral("parts")).toArray();
        // Checked first so that the indexes 0 to 3 used below are in range.
        QCOMPARE(parts.size(), 4);
        auto part = [&](int i, const char* key) { return parts.at(i).toObject().value(QLatin1String(key)); };
        QCOMPARE(part(0, "name").toString(), QStringLiteral("creationTime"));
        // A text part has to report an explicit JSON null; a key that is absent would be undefined
        // and fail this check.
        QVERIFY(part(0, "filename").isNull());
        // Content travels as hex because the crash bytes include zeros and sequences that are not
        // valid UTF-8.
        QCOMPARE(QByteArray::fromHex(part(0, "content_hex").toString().toLatin1()), QByteArray("2024-05-01 10:00:00"));
        QCOMPARE(part(1, "name").toString(), QStringLiteral("file"));
        QCOMPARE(part(1, "filename").toString(), QStringLiteral("日志.zip"));
        QCOMPARE(part(1, "content_type").toString(), QStringLiteral("application/octet-stream"));
        QCOMPARE(QByteArray::fromHex(part(1, "content_hex").toString().toLatin1()), m_log);
        QCOMPARE(part(2, "name").toString(), QStringLiteral("crashFile"));
        QCOMPARE(part(2, "filename").toString(), QStringLiteral("crash 1.dmp"));
        QCOMPARE(QByteArray::fromHex(part(2, "content_hex").toString().toLatin1()), m_crash);
        QCOMPARE(part(3, "name").toString(), QStringLiteral("名字"));
        QCOMPARE(QString::fromUtf8(QByteArray::fromHex(part(3, "content_hex").toString().toLatin1())),
                 QStringLiteral("值 & = \"x\""));
    }

    // A file that cannot be opened or is empty is left out with its error lines; the text fields still go.
    void unreadableFiles()
    {
        m_service->script(QStringLiteral("/middle/client/partial"), ScriptedAnswer::ok().unenciphered());
        // Never created, so opening it fails; the next file opens but has no content. The log
        // checks at the end tell the two cases apart.
        const QString missing = m_files.path() + QStringLiteral("/missing.dmp");
        const QString empty = writeFile(QStringLiteral("empty.log"), QByteArray());
        QVariantMap option{{"_uuid_", m_uuid}};
        WorkerRun run;
        const QString url = m_service->baseUrl() + QStringLiteral("/middle/client/partial");
        run.start([&](CurlUtil* w) {
            w->sendFile(RequestContext(), url,
                        new QMap<QString, QString>{{"sendfile", missing}, {"file", empty}, {"note", "kept"}}, &option);
        });
        QVERIFY(run.wait());
        QCOMPARE(run.outcome().code, 200);
        const auto seen = m_service->waitForRequest(QStringLiteral("/middle/client/partial"));
        QVERIFY(seen);
        // Both file parts are dropped completely, rather than sent with an empty body.
        QCOMPARE(seen->parts.size(), 1);
        QCOMPARE(seen->field(QStringLiteral("note")), QStringLiteral("kept"));
        // The missing file leaves two lines, one from the reader and one from sendFile. The empty
        // file leaves only the sendFile line, so its count for the open error is 0.
        QCOMPARE(AppLog::count(QStringLiteral("CurlUtil::readFileToBuffer Cannot open file: ") + missing), 1);
        QCOMPARE(AppLog::count(QStringLiteral("CurlUtil::sendFile Failed to read file content:") + missing), 1);
        QCOMPARE(AppLog::count(QStringLiteral("CurlUtil::sendFile Failed to read file content:") + empty), 1);
        QCOMPARE(AppLog::count(QStringLiteral("CurlUtil::readFileToBuffer Cannot open file: ") + empty), 0);
    }

    // Progress counts the bytes sent against the whole form, ending at the total.
    void progress()
    {
        m_service->script(QStringLiteral("/middle/client/big"), ScriptedAnswer::ok().unenciphered());
        const QString big = writeFile(QStringLiteral("big.bin"), QByteArray(3 * 1024 * 1024, 'b'));
        QVariantMap option{{"_uuid_", m_uuid}};
        WorkerRun run;
        const QString url = m_service->baseUrl() + QStringLiteral("/middle/client/big");
        run.start([&](CurlUtil* w) { w->sendFile(RequestContext(), url, new QMap<QString, QString>{{"file", big}}, &option); });
        // The form carries 3 MiB, so this run is given a longer limit than the default wait.
        QVERIFY(run.wait(30000));
        QCOMPARE(run.outcome().code, 200);
        // Each step is a pair of bytes sent and bytes in total.
        const auto& steps = run.outcome().progress;
        QVERIFY(!steps.isEmpty());
        const qlonglong total = steps.last().second;
        // The total exceeds the 3,145,728 bytes of the file because delimiters and part headers
        // are counted too.
        QVERIFY(total > 3 * 1024 * 1024);
        QCOMPARE(steps.last().first, total);
        for (int i = 1; i < steps.size(); ++i) {
            // Equal neighbours are allowed, since progress may be reported again without new
            // bytes; only a step backwards fails.
            QVERIFY(steps.at(i).first >= steps.at(i - 1).first);
            QCOMPARE(steps.at(i).second, total);
        }
        const auto seen = m_service->waitForRequest(QStringLiteral("/middle/client/big"));
        QVERIFY(seen);
        QCOMPARE(seen->part(QStringLiteral("file"))->content.size(), 3 * 1024 * 1024);
    }

    void readFileToBuffer()
    {
        // A name passed in replaces the name on disk, while an empty one falls back to the file's
        // own name as UTF-8.
        FileBuffer named = CurlUtil::readFileToBuffer(m_logPath, QStringLiteral("other.zip"));
        QCOMPARE(named.data, m_log);
        QCOMPARE(named.size, m_log.size());
        QCOMPARE(named.fileName, QByteArray("other.zip"));
        QCOMPARE(CurlUtil::readFileToBuffer(m_logPath, QString()).fileName, QStringLiteral("日志.zip").toUtf8());
        CurlUtil::releaseBuffer(&named);
        QVERIFY(named.data.isEmpty());
        QCOMPARE(named.size, 0);
        // A null pointer must be accepted; the check is simply that the call returns.
        CurlUtil::releaseBuffer(nullptr);
        // A file that can't be opened gives an empty buffer, without even a file name.
        const FileBuffer missing = CurlUtil::readFileToBuffer(m_files.path() + QStringLiteral("/none"), QString());
        QVERIFY(missing.data.isEmpty());
        QCOMPARE(missing.size, 0);
        QVERIFY(missing.fileName.isEmpty());
    }
};

// The .moc include below is needed because a class with Q_OBJECT is defined in this source file;
// without it the meta-object code would be missing at link time.
NET_TEST_MAIN(TestCurlUpload)
#include "tst_curlupload.moc"

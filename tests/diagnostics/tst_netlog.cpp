// The network event log: entries as written to "lNetLogs.txt", uploads as the local service receives
// them, a failed upload kept for the next one, the size cap, and the network detector that feeds it.
#include "DiagEnv.h"
#include "AppLog.h"
#include "Main/NetworkDetection.h"
#include "StrayInstallationAddresses.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/report/LogReport.h"
#include "Tools/report/NetLogFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSignalSpy>
#include <QTest>

namespace {
// Also the path named in the log entry that a broken upload leaves behind, see
// failedUploadIsKept().
const QString kUpload = QStringLiteral("/middle/client/log/disconnection");

// These cases use the shared instance, not a reporter of their own, because the network detector
// writes to that one.
HttpRequrest* reporterRequest() { return LogReport::instance()->findChild<HttpRequrest*>(); }

QByteArray readFile(const QString& path)
{
    // A missing file reads as "<missing>", so it can't be taken for an empty one. The upload cases
    // need the difference: after a successful upload the log must still exist, with nothing in it.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    // QVERIFY returns from this helper alone. The file is closed when the function ends, so the
    // content is on disk before the reporter looks at it.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// The log text read back as a JSON array.
QJsonArray entries(const QByteArray& logText)
{
    // On disk each entry is an object followed by a comma, "{...},{...},", which is not valid JSON
    // by itself. uploadBody() turns this into the array that is posted, so the tests read the log
    // the way the service gets it.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(NetLogFile::uploadBody(logText), &error);
    return error.error == QJsonParseError::NoError ? document.array() : QJsonArray{QStringLiteral("<not JSON>")};
}
}

class TstNetLog : public QObject
{
    Q_OBJECT
private:
    DiagEnv m_env;

    QString logPath() const { return LogReport::instance()->netLogFilePath(); }
    // Holds the entries of an upload until it has succeeded. New entries go to the log meanwhile.
    QString copyPath() const { return LogReport::instance()->netLogFolderPath() + QStringLiteral("/lNetLogs_tmp.txt"); }

    // The files are settled when the answer is handled, not when the service has the request.
    // Cases therefore call this before they look at the log or the copy.
    void waitUntilIdle() { QTRY_COMPARE_WITH_TIMEOUT(reporterRequest()->pendingCount(), 0, TestWaits::kEventMs); }

private slots:
    void initTestCase()
    {
        AppLog::open();
        QString error;
        QVERIFY2(m_env.start(&error), qPrintable(error));
    }

    void init()
    {
        m_env.service.clearRequests();
        m_env.service.clearScripts();
        // Both files must go. A copy left by one case would be sent along with the next upload and
        // change its entry count.
        QFile::remove(logPath());
        QFile::remove(copyPath());
        // Entries are written for a known user only, so each case starts logged in;
        // beforeFirstLogin() takes the record away again.
        m_env.login();
    }

    void beforeFirstLogin()
    {
        m_env.noRecord();
        // Removed first, so that the check below proves the call didn't create the folder. Without
        // a login record nothing at all is written.
        QDir(LogReport::instance()->netLogFolderPath()).removeRecursively();
        LogReport::instance()->appendNetLog(4, QString(), QString(), QString());
        QVERIFY(!QFileInfo::exists(LogReport::instance()->netLogFolderPath()));
        QCOMPARE(LogReport::instance()->netLogFolderPath(), appDataLocation() + QStringLiteral("/reportlogs"));
        QCOMPARE(logPath(), appDataLocation() + QStringLiteral("/reportlogs/lNetLogs.txt"));
    }

    void proxyEntries()
    {
        LogReport* reporter = LogReport::instance();
        // Kind 4 records that the proxy was switched on, 5 that it was switched off. Kind 9 is
        // unknown to the log.
        reporter->appendNetLog(4, QString(), QString(), QString());
        reporter->appendNetLog(5, QString(), QString(), QString());
        reporter->appendNetLog(9, QStringLiteral("t"), QStringLiteral("u"), QStringLiteral("e"));
        const QByteArray text = readFile(logPath());
        const QByteArray account = m_env.account().toUtf8();
        const QByteArray user = m_env.userId().toUtf8();
        const QList<QByteArray> objects = text.split('}');
        // Three objects give four pieces, the last being the comma after the final brace. This
        // works because no value here contains a closing brace.
        QCOMPARE(objects.size(), 4);
        // Compares the raw text, which fixes the compact form and the ascending key order on disk.
        QVERIFY(text.startsWith("{\"account\":\"" + account + "\",\"log\":\"网络代理开启\",\"timestamp\":\""));
        QVERIFY(text.endsWith("\",\"userId\":\"" + user + "\"},"));
        const QJsonArray list = entries(text);
        QCOMPARE(list.size(), 3);
        QCOMPARE(list.at(1).toObject().value(QStringLiteral("log")).toString(), QStringLiteral("网络代理关闭"));
        // An unknown kind is still recorded, with user and time alone: the trace id, address and
        // error text passed with it are dropped.
        QCOMPARE(list.at(2).toObject().keys(), (QStringList{"account", "timestamp", "userId"}));
        for (const QJsonValue& entry : list) {
            const qint64 stamp = entry.toObject().value(QStringLiteral("timestamp")).toString().toLongLong();
            QVERIFY(qAbs(stamp - QDateTime::currentSecsSinceEpoch()) < 60);
        }
    }

    void requestEntries_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("logType");
        QTest::addColumn<QString>("logText");

        // "%1" is the port in the addresses and paths, but the base address of the service in the
        // log texts. requestEntries() fills in each with its own value.
        const QString base = QStringLiteral("https://127.0.0.1:%1");
        const QString unable = QStringLiteral("网络请求，服务器无法连接，报错信息：Unable to resolve host \"%1\": No address associated with hostname.network code:7");
        // The service's own address is cut off the front, leaving "/middle/meeting/list". Another
        // server's address is kept whole, as the next row shows.
        QTest::newRow("service path") << 3 << base + "/middle/meeting/list" << "/middle/meeting/list" << "UNABLE_CONNECT" << unable;
        QTest::newRow("other address") << 3 << "https://other.example/middle/x" << "https://other.example/middle/x" << "UNABLE_CONNECT" << unable;
        // The base address inside another address is not its beginning.
        QTest::newRow("base inside") << 3 << "https://evil.example/?u=" + base + "/middle/x" << "https://evil.example/?u=" + base + "/middle/x"
                                     << "UNABLE_CONNECT" << unable;
        QTest::newRow("empty address") << 3 << "" << "" << "UNABLE_CONNECT" << unable;
        // Kind 2 has a fixed text without a host name. The caller's error text is appended to the
        // fixed part for both kinds.
        QTest::newRow("service error") << 2 << base + "/middle/a" << "/middle/a" << "SERVICE_ERROR" << "网络请求，报错信息为空. network code:7";
    }

    void requestEntries()
    {
        QFETCH(int, kind);
        QFETCH(QString, url);
        QFETCH(QString, path);
        QFETCH(QString, logType);
        QFETCH(QString, logText);
        const QString port = QString::number(m_env.service.port());
        LogReport::instance()->appendNetLog(kind, QStringLiteral("trace-9"), url.arg(port), QStringLiteral("network code:7"));
        const QJsonArray list = entries(readFile(logPath()));
        QCOMPARE(list.size(), 1);
        const QJsonObject entry = list.first().toObject();
        // keys() returns ascending order, so this is an exact check of the field set. Compared
        // with a proxy entry, a request entry adds "logType", "path" and "traceId".
        QCOMPARE(entry.keys(), (QStringList{"account", "log", "logType", "path", "timestamp", "traceId", "userId"}));
        QCOMPARE(entry.value(QStringLiteral("path")).toString(), path.arg(port));
        QCOMPARE(entry.value(QStringLiteral("traceId")).toString(), QStringLiteral("trace-9"));
        QCOMPARE(entry.value(QStringLiteral("logType")).toString(), logType);
        QCOMPARE(entry.value(QStringLiteral("log")).toString(), logText.arg(m_env.service.baseUrl()));
    }

    // The entry names the session's service and cuts it off the path, and the upload goes there, whatever
    // the installation's own addresses hold.
    void followsTheSessionService()
    {
        // A named local, so that it lives to the end of the function and covers both the writing
        // of the entry and its upload.
        const StrayInstallationAddresses stray;
        LogReport* reporter = LogReport::instance();
        reporter->appendNetLog(3, QStringLiteral("trace-5"), m_env.url(QStringLiteral("/middle/meeting/list")), QString());
        const QJsonArray list = entries(readFile(logPath()));
        QCOMPARE(list.size(), 1);
        const QJsonObject entry = list.first().toObject();
        QCOMPARE(entry.value(QStringLiteral("path")).toString(), QStringLiteral("/middle/meeting/list"));
        // With an empty error text nothing follows "hostname.".
        QCOMPARE(entry.value(QStringLiteral("log")).toString(),
                 QStringLiteral("网络请求，服务器无法连接，报错信息：Unable to resolve host \"%1\": No address associated with hostname.")
                     .arg(m_env.service.baseUrl()));
        reporter->uploadNetLog();
        const auto r = m_env.service.waitForRequest(kUpload, TestWaits::kEventMs);
        QVERIFY(r);
        QCOMPARE(r->jsonDocument().array(), list);
        waitUntilIdle();
    }

    void uploadEmptiesLog()
    {
        LogReport* reporter = LogReport::instance();
        reporter->appendNetLog(1, QString(), QString(), QString());
        reporter->appendNetLog(0, QString(), QString(), QString());
        // Read before the upload, because the upload takes the entries out of the log.
        const QJsonArray written = entries(readFile(logPath()));
        reporter->uploadNetLog();
        const auto r = m_env.service.waitForRequest(kUpload, TestWaits::kEventMs);
        QVERIFY(r);
        QVERIFY(r->enciphered);
        QCOMPARE(r->jsonDocument().array(), written);
        waitUntilIdle();
        // The log is emptied but not deleted, while the copy is deleted once the service has
        // accepted it.
        QCOMPARE(readFile(logPath()), QByteArray());
        QVERIFY(!QFileInfo::exists(copyPath()));
        // At least one, because the program log goes on over all cases and other uploads write the
        // same line.
        QVERIFY(AppLog::count(QStringLiteral("==========上传日志：[{")) >= 1);

        // An empty log posts an empty array.
        reporter->uploadNetLog();
        const auto second = m_env.service.waitForRequest(kUpload, TestWaits::kEventMs, 1);
        QVERIFY(second);
        // The log file exists here but is empty, and that is still posted. If there is no log file
        // at all, as in noLogNoUpload(), no request is made.
        QCOMPARE(second->body, QByteArray("[]"));
        waitUntilIdle();
    }

    void noLogNoUpload()
    {
        LogReport::instance()->uploadNetLog();
        QCOMPARE(reporterRequest()->pendingCount(), 0);
        QVERIFY(!QFileInfo::exists(copyPath()));
    }

    // A refused or failed upload keeps its entries; the next upload sends them with the newer ones.
    void failedUploadIsKept_data()
    {
        QTest::addColumn<bool>("dropped");
        QTest::newRow("refused with 500") << false;
        QTest::newRow("connection dropped") << true;
    }

    void failedUploadIsKept()
    {
        QFETCH(bool, dropped);
        LogReport* reporter = LogReport::instance();
        reporter->appendNetLog(1, QString(), QString(), QString());
        const QJsonArray first = entries(readFile(logPath()));
        // The script answers the first upload; the retry further down gets the service's normal
        // answer.
        m_env.service.script(kUpload, dropped ? ScriptedAnswer::dropConnection() : ScriptedAnswer::error(500, 500, QStringLiteral("busy")));
        reporter->uploadNetLog();
        QVERIFY(m_env.service.waitForRequest(kUpload, TestWaits::kEventMs));
        waitUntilIdle();
        // The entries stay in the copy in both rows, whether the service refused them or the
        // connection broke.
        QCOMPARE(entries(readFile(copyPath())), first);

        // While the failure is recorded as a new entry (a dropped transfer) the older one waits in the copy.
        const QJsonArray meanwhile = entries(readFile(logPath()));
        // An answer of 500 means that the service was reached, so it adds no entry. A dropped
        // connection is itself a network failure and is logged like one.
        QCOMPARE(meanwhile.size(), dropped ? 1 : 0);
        if (dropped) {
            const QJsonObject failure = meanwhile.first().toObject();
            QCOMPARE(failure.value(QStringLiteral("logType")).toString(), QStringLiteral("UNABLE_CONNECT"));
            QCOMPARE(failure.value(QStringLiteral("path")).toString(), kUpload);
        }
        // Kind 0 is written as NET_RELINK. As the newest entry it must be last in the retry.
        reporter->appendNetLog(0, QString(), QString(), QString());

        reporter->uploadNetLog();
        const auto retry = m_env.service.waitForRequest(kUpload, TestWaits::kEventMs, 1);
        QVERIFY(retry);
        const QJsonArray sent = retry->jsonDocument().array();
        // Refused: 1 kept + 0 + 1 new = 2 entries. Dropped: 1 kept + 1 for the failure + 1 new =
        // 3. The copy goes before the log, so the order in time is kept.
        QCOMPARE(sent.size(), first.size() + meanwhile.size() + 1);
        QCOMPARE(sent.first(), first.first());
        QCOMPARE(sent.last().toObject().value(QStringLiteral("logType")).toString(), QStringLiteral("NET_RELINK"));
        waitUntilIdle();
        QVERIFY(!QFileInfo::exists(copyPath()));
        QCOMPARE(readFile(logPath()), QByteArray());
    }

    // A copy left by an interrupted run is sent by the next upload, not left in the way.
    void leftOverCopyIsSent()
    {
        // Nothing has been logged yet in this case, so the folder may not exist, and QFile doesn't
        // create folders.
        QDir().mkpath(LogReport::instance()->netLogFolderPath());
        // Has the form of the log on disk, with the comma at the end. The time stamp "1" marks the
        // entry as the older one when the order is checked.
        writeFile(copyPath(), "{\"account\":\"a\",\"log\":\"网络已断开\",\"logType\":\"NET_DISCONNECTION\",\"timestamp\":\"1\",\"userId\":\"u\"},");
        LogReport::instance()->appendNetLog(0, QString(), QString(), QString());
        LogReport::instance()->uploadNetLog();
        const auto r = m_env.service.waitForRequest(kUpload, TestWaits::kEventMs);
        QVERIFY(r);
        const QJsonArray sent = r->jsonDocument().array();
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(0).toObject().value(QStringLiteral("timestamp")).toString(), QStringLiteral("1"));
        QCOMPARE(sent.at(1).toObject().value(QStringLiteral("logType")).toString(), QStringLiteral("NET_RELINK"));
        waitUntilIdle();
        QVERIFY(!QFileInfo::exists(copyPath()));
    }

    // The file stays under 1 MiB and keeps the newest whole entries.
    void cappedAtOneMebibyte()
    {
        LogReport* reporter = LogReport::instance();
        // The address is over 2000 characters long and ends in text that looks like the border
        // between two entries. A cut that searched for this text without regard to strings could
        // land inside an entry.
        const QString longUrl = m_env.service.baseUrl() + QStringLiteral("/middle/x?q=") + QString(2000, QLatin1Char('a')) + QStringLiteral("},{\"");
        // 600 entries of more than 2000 bytes come to over 1.2 million bytes, which is past the
        // limit of 1,048,576, so the oldest ones have to give way.
        for (int i = 0; i < 600; ++i)
            reporter->appendNetLog(3, QStringLiteral("id-%1").arg(i), longUrl, QStringLiteral("network code:%1").arg(i));
        const QByteArray text = readFile(logPath());
        QVERIFY(text.size() <= NetLogFile::kMaxBytes);
        // An entry takes less than 3000 bytes, so no more is dropped than is needed to make room.
        QVERIFY(text.size() > NetLogFile::kMaxBytes - 3000);
        const QJsonArray list = entries(text);
        QVERIFY(list.size() > 400 && list.size() < 600);
        QCOMPARE(list.last().toObject().value(QStringLiteral("traceId")).toString(), QStringLiteral("id-599"));
        // The ids run on without a gap, so the first one kept follows from the count: with 440
        // entries left it is id-160.
        QCOMPARE(list.first().toObject().value(QStringLiteral("traceId")).toString(), QStringLiteral("id-%1").arg(600 - list.size()));
    }

    void keepNewest_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QByteArray>("kept");
        QTest::newRow("fits") << QByteArray("{\"a\":\"1\"},") << 100 << QByteArray("{\"a\":\"1\"},");
        // Both entries are 10 bytes long with their comma. Together they exceed 12, so the older
        // one goes and the newer one is kept whole.
        QTest::newRow("oldest goes") << QByteArray("{\"a\":\"1\"},{\"b\":\"2\"},") << 12 << QByteArray("{\"b\":\"2\"},");
        // The braces and comma inside the first text don't end the entry. It is 14 bytes long and
        // is dropped as a whole.
        QTest::newRow("comma and brace in text") << QByteArray("{\"a\":\"x},{y\"},{\"b\":\"2\"},") << 12 << QByteArray("{\"b\":\"2\"},");
        // The escaped quote doesn't end the string, so the brace and comma after it are still
        // text.
        QTest::newRow("escaped quote") << QByteArray("{\"a\":\"\\\"},\"},{\"b\":\"2\"},") << 12 << QByteArray("{\"b\":\"2\"},");
        // Where the newest entry alone is over the limit, the result is empty rather than part of
        // an entry.
        QTest::newRow("nothing fits") << QByteArray("{\"a\":\"1\"},") << 3 << QByteArray();
    }

    void keepNewest()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, limit);
        QFETCH(QByteArray, kept);
        QCOMPARE(NetLogFile::keepNewest(content, limit), kept);
    }

    void detector()
    {
        NetworkDetection detection;
        QSignalSpy spy(&detection, &NetworkDetection::currentStatusChanged);
        detection.onNetworkChanged(false);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).value<NetStatus>(), NetDisconnected);
        QCOMPARE(entries(readFile(logPath())).size(), 1);
        // Going offline is recorded and announced, but no upload is tried until the network is
        // back.
        QCOMPARE(reporterRequest()->pendingCount(), 0);

        detection.onNetworkChanged(true);
        QCOMPARE(spy.size(), 2);
        QCOMPARE(spy.at(1).at(0).value<NetStatus>(), NetConnected);
        // Coming back writes its own entry first and then uploads, so the request holds both the
        // loss and the return.
        const auto r = m_env.service.waitForRequest(kUpload, TestWaits::kEventMs);
        QVERIFY(r);
        const QJsonArray sent = r->jsonDocument().array();
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(0).toObject().value(QStringLiteral("log")).toString(), QStringLiteral("网络已断开"));
        QCOMPARE(sent.at(1).toObject().value(QStringLiteral("log")).toString(), QStringLiteral("网络已连接"));
        waitUntilIdle();
        QCOMPARE(readFile(logPath()), QByteArray());
        // Counted before the further changes below, which go through the same function. The exact
        // count also needs the detector not to be driven by another case in this program.
        QCOMPARE(AppLog::count(QStringLiteral("重连网络通断变化 status=0")), 1);
        QCOMPARE(AppLog::count(QStringLiteral("重连网络通断变化 status=1")), 1);

        // The same value twice still announces and records twice; resetting announces nothing.
        detection.onNetworkChanged(false);
        detection.onNetworkChanged(false);
        QCOMPARE(spy.size(), 4);
        // The upload emptied the log, so these two are the entries of the two calls just made.
        QCOMPARE(entries(readFile(logPath())).size(), 2);
        // Goes back to connected silently: the state changes without a signal.
        detection.resetStatus();
        QCOMPARE(spy.size(), 4);
        QCOMPARE(detection.currentStatus(), NetConnected);
        QVERIFY(detection.isOnline());
    }

    void cleanupTestCase() { m_env.service.stop(); }
};

int main(int argc, char** argv)
{
    // Comes before the application object is made, and so before the shared reporter is first used
    // by a case.
    TestEnv::prepare();
    QApplication app(argc, argv);
    TstNetLog test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_netlog.moc"

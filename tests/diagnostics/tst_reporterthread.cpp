// The reporter belongs to the GUI thread whoever asks for it first. Here the first to ask is a crash
// upload whose transfer fails on its worker thread (a start with a stored login and no network): the
// reporter must still answer afterwards, uploads of the network event log reach the local service and
// clean up, and a logout clears the timed events. The test process never touches the reporter before.
#include "Services/CrashFile.h"
#include "AppLog.h"
#include "DiagEnv.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/report/LogReport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTcpServer>
#include <QTest>
#include <QThread>

namespace {
const QString kUpload = QStringLiteral("/middle/client/log/disconnection");

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A port nobody listens on: taken and given back at once.
quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}
}

class TstReporterThread : public QObject
{
    Q_OBJECT
private:
    DiagEnv m_env;

private slots:
    void initTestCase()
    {
        AppLog::open();
        QString error;
        QVERIFY2(m_env.start(&error), qPrintable(error));
        m_env.login();
    }

    void firstUseOnWorkerThread()
    {
        // A dump waiting for upload, and a service that cannot be reached.
        QVERIFY(QDir().mkpath(CrashFile::reportsFolder()));
        QFile dump(CrashFile::reportsFolder() + QStringLiteral("unsent.dmp"));
        QVERIFY(dump.open(QIODevice::WriteOnly));
        dump.write("MDMP dump");
        dump.flush();
        QVERIFY(dump.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
        dump.close();
        const QString unreachable = QStringLiteral("https://127.0.0.1:%1").arg(closedPort());
        DataCenter::instance()->serverInfo.serverBaseUrl = unreachable;

        QThread* worker = QThread::create([] {
            CrashFile uploader;
            uploader.uploadCrashFiles();
        });
        worker->start();
        QVERIFY(QTest::qWaitFor([worker] { return worker->isFinished(); }, 30000));
        delete worker;
        DataCenter::instance()->serverInfo.serverBaseUrl = m_env.service.baseUrl();
        QVERIFY(QFileInfo::exists(CrashFile::reportsFolder() + QStringLiteral("unsent.dmp")));

        // Created by the failing transfer's report on the worker thread, living on the GUI thread.
        LogReport* reporter = LogReport::instance();
        QCOMPARE(reporter->thread(), qApp->thread());
        QCOMPARE(reporter->findChild<HttpRequrest*>()->thread(), qApp->thread());
        const QString logPath = reporter->netLogFilePath();
        const QString copyPath = reporter->netLogFolderPath() + QStringLiteral("/lNetLogs_tmp.txt");
        QTRY_VERIFY_WITH_TIMEOUT(readFile(logPath).contains("\"logType\":\"UNABLE_CONNECT\""), TestWaits::kEventMs);
        QVERIFY(readFile(logPath).contains("/middle/client/log/collectCrashFile"));

        // Two uploads in a row both reach the service; each removes its copy once answered.
        reporter->uploadNetLog();
        const auto first = m_env.service.waitForRequest(kUpload, TestWaits::kEventMs);
        QVERIFY(first);
        QCOMPARE(first->jsonDocument().array().first().toObject().value(QStringLiteral("logType")).toString(),
                 QStringLiteral("UNABLE_CONNECT"));
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(copyPath), TestWaits::kEventMs);
        reporter->appendNetLog(LogReport::NetRelink, QString(), QString(), QString());
        reporter->uploadNetLog();
        const auto second = m_env.service.waitForRequest(kUpload, TestWaits::kEventMs, 1);
        QVERIFY(second);
        QCOMPARE(second->jsonDocument().array().size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(copyPath), TestWaits::kEventMs);

        // A logout drops the timed events.
        reporter->startEvent(LogReport::EventContactLoad, QDateTime::currentDateTime());
        QVERIFY(reporter->isEventPending(LogReport::EventContactLoad));
        emit DataCenter::instance()->logoutClosePopWindow();
        QVERIFY(!reporter->isEventPending(LogReport::EventContactLoad));
    }

    // Calls from another thread are carried out on the reporter's thread, in the order made.
    void callsFromOtherThreadsHandedOver()
    {
        LogReport* reporter = LogReport::instance();
        QThread* worker = QThread::create([reporter] {
            reporter->startEvent(LogReport::EventJoinMeeting, QDateTime::currentDateTime());
            reporter->addCollectTraceId(QStringLiteral("trace-a"));
            reporter->addCollectTraceId(QStringLiteral("trace-b"));
            reporter->addCollectTraceId(QStringLiteral("trace-a"));
        });
        worker->start();
        QVERIFY(worker->wait(TestWaits::kEventMs));
        delete worker;
        QTRY_VERIFY_WITH_TIMEOUT(reporter->isEventPending(LogReport::EventJoinMeeting), TestWaits::kEventMs);
        QTRY_COMPARE_WITH_TIMEOUT(reporter->pendingCollectTraceIds(), (QStringList{"trace-a", "trace-b"}), TestWaits::kEventMs);
        reporter->removeEvent(LogReport::EventJoinMeeting);
    }

    void cleanupTestCase() { m_env.service.stop(); }
};

int main(int argc, char** argv)
{
    TestEnv::prepare();
    QApplication app(argc, argv);
    TstReporterThread test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_reporterthread.moc"

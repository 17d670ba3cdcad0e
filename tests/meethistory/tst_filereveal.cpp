#include "platform/os/FileReveal.h"
#include "ProgramCalls.h"
#include "TestEnv.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QTest>

#include <memory>

// Showing a local recording in the file manager, on a session bus of the test's own (dbus-run-session):
// the file manager's ShowItems gets the file's URI; without a file manager the folder goes to the
// system opener.
class TstFileReveal : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<QProcess> m_fileManager;
    QByteArray m_heard;
    ProgramCalls m_programs;

    bool startFileManager()
    {
        m_fileManager = std::make_unique<QProcess>();
        m_heard.clear();
        connect(m_fileManager.get(), &QProcess::readyReadStandardOutput, this,
                [this] { m_heard += m_fileManager->readAllStandardOutput(); });
        m_fileManager->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_fileManager->start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(TESSALY_TEST_DIR "/fake_file_manager.py")});
        return m_fileManager->waitForStarted() && QTest::qWaitFor([this] { return m_heard.contains("ready\n"); }, TestWaits::kEventMs);
    }

    void stopFileManager()
    {
        if (!m_fileManager)
            return;
        m_fileManager->closeWriteChannel();
        if (!m_fileManager->waitForFinished(TestWaits::kEventMs))
            TestEnv::stopProcess(m_fileManager.get());
        m_fileManager.reset();
    }

    // The URIs of the ShowItems calls heard so far.
    QStringList shownItems() const
    {
        QStringList uris;
        for (const QByteArray& line : m_heard.split('\n')) {
            const QJsonObject call = QJsonDocument::fromJson(line).object();
            for (const QJsonValue& uri : call.value(QStringLiteral("uris")).toArray())
                uris << uri.toString();
        }
        return uris;
    }

    static QString makeFile(const QString& name)
    {
        const QString dir = TestEnv::root() + QStringLiteral("/录像 文件夹");
        QDir().mkpath(dir);
        const QString path = dir + QLatin1Char('/') + name;
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("mp4") == 3 ? path : QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "the test runs under dbus-run-session");
    }

    void cleanupTestCase() {}

    void init() { m_programs.clear(); }

    void cleanup() { stopFileManager(); }

    void toFileManager_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "meeting.mp4";
        QTest::newRow("spaces and Chinese") << "周会 录像 (1).mp4";
        QTest::newRow("characters of URIs") << "a#b%20c&d?.mp4";
    }
    void toFileManager()
    {
        QFETCH(QString, name);
        QVERIFY(startFileManager());
        const QString path = makeFile(name);
        QVERIFY(!path.isEmpty());
        QVERIFY(FileReveal::showFileInFolder(path));
        QTRY_COMPARE(shownItems(), QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)});
        // The URI names the file itself, read back as a path.
        QCOMPARE(QUrl(shownItems().first()).toLocalFile(), path);
        QVERIFY(m_programs.openedUrls().isEmpty());
    }

    // Without a file manager on the bus the folder opens; without the file nothing does.
    void withoutFileManager()
    {
        const QString path = makeFile(QStringLiteral("周会 录像.mp4"));
        QVERIFY(FileReveal::showFileInFolder(path));
        QTRY_COMPARE(m_programs.openedUrls(), QList<QUrl>{QUrl::fromLocalFile(QFileInfo(path).absolutePath())});

        m_programs.clear();
        QVERIFY(QFile::remove(path));
        QVERIFY(!FileReveal::showFileInFolder(path));
        QVERIFY(!FileReveal::showFileInFolder(QString()));
        // Nothing was asked of the bus either: the answer came without a call.
        QVERIFY(m_programs.openedUrls().isEmpty());
    }

    // A file manager that went away since the last reveal: the folder opens.
    void fileManagerGone()
    {
        QVERIFY(startFileManager());
        const QString path = makeFile(QStringLiteral("b.mp4"));
        QVERIFY(FileReveal::showFileInFolder(path));
        QTRY_COMPARE(shownItems().size(), 1);
        stopFileManager();
        QVERIFY(FileReveal::showFileInFolder(path));
        QTRY_COMPARE(m_programs.openedUrls().size(), 1);
    }
};

int main(int argc, char** argv)
{
    TestEnv::prepare();
    QCoreApplication app(argc, argv);
    TstFileReveal test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_filereveal.moc"

#include "AppDataLocation.h"
#include "DataCenter.h"
#include "MeetEngineStandIn.h"
#include "platform/bridge/EngineInvoker.h"
#include "TestEnv.h"
#include "Tools/util/LocalRecordScan.h"

#include <QDir>
#include <QFile>
#include <QTest>

class TestLocalRecords : public QObject
{
    Q_OBJECT
private:
    QString m_save;

    // Creates an empty file below m_save, with its parent folders. A failing QVERIFY in a helper
    // marks the test as failed but returns from the helper alone, so the calling slot runs on.
    void touch(const QString& relative)
    {
        const QString path = m_save + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }

    // Cuts m_save and the slash after it off each path, which leaves names such as "123456/a.mp4"
    // that compare with the data tables.
    QStringList paths(const QList<LocalRecordRow>& rows)
    {
        QStringList list;
        for (const LocalRecordRow& row : rows)
            list.append(row.recordPath.mid(m_save.size() + 1));
        return list;
    }

private slots:
    void initTestCase()
    {
        TestEnv::prepare();
        QVERIFY(MeetEngineStandIn::start());
        // The path has to be set before it is read back through EngineInvoker. touch() has not run
        // yet when the folder is checked, so the folder has to be there without it.
        meetsdkcontrol::setSavePath((appDataLocation() + QStringLiteral("/records")).toStdString());
        m_save = EngineInvoker::instance()->getUserSavePath();
        QCOMPARE(m_save, appDataLocation() + QStringLiteral("/records"));
        QVERIFY(QFileInfo(m_save).isDir());
        // Besides real matches the tree holds decoys: a file with another suffix, a folder named
        // like a recording with a file one level deeper, and folders whose names merely contain
        // the id.
        for (const char* f : {"123456/a.mp4", "123456/b.tmp", "123456/notes.txt", "123456/sub.mp4/inner.mp4",
                              "23456/c.mp4", "abc123456/d.mp4", "123456abc/e.mp4", "rec_123456/f.tmp",
                              "1123456/g.mp4"})
            touch(QString::fromLatin1(f));
        // A recording directly in the save folder belongs to no meeting folder and appears in no
        // expected list.
        touch(QStringLiteral("123456.mp4"));
    }

    // The folder rule on its own: the name ends with the id, and no digit stands right before it.
    void folderRule_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("meetingId");
        QTest::addColumn<bool>("matches");
        QTest::newRow("exact") << "123456" << "123456" << true;
        QTest::newRow("letter prefix") << "abc123456" << "123456" << true;
        QTest::newRow("underscore prefix") << "rec_123456" << "123456" << true;
        QTest::newRow("digit prefix") << "1123456" << "123456" << false;
        QTest::newRow("id first") << "123456abc" << "123456" << false;
        QTest::newRow("shorter name") << "23456" << "123456" << false;
        // Every name ends with the empty string, so a plain "ends with" test would match here.
        QTest::newRow("empty id") << "123456" << "" << false;
        QTest::newRow("empty id, empty name") << "" << "" << false;
    }
    void folderRule()
    {
        QFETCH(QString, folder);
        QFETCH(QString, meetingId);
        QFETCH(bool, matches);
        QCOMPARE(LocalRecordScan::folderMatches(folder, meetingId), matches);
    }

    void scan_data()
    {
        QTest::addColumn<QString>("meetingId");
        QTest::addColumn<QStringList>("found");
        // Listing order (by name); ".tmp" files are listed under their ".mp4" names.
        QTest::newRow("123456") << "123456"
                                << QStringList{"123456/a.mp4", "123456/b.mp4", "abc123456/d.mp4", "rec_123456/f.mp4"};
        // 23456 is only a tail of 123456's folders: a digit stands before it there.
        QTest::newRow("suffix of another") << "23456" << QStringList{"23456/c.mp4"};
        QTest::newRow("1123456") << "1123456" << QStringList{"1123456/g.mp4"};
        // An id need not be a number. The folder "123456" does not end with "abc123456", so one
        // folder is left.
        QTest::newRow("abc123456") << "abc123456" << QStringList{"abc123456/d.mp4"};
        QTest::newRow("rec_123456") << "rec_123456" << QStringList{"rec_123456/f.mp4"};
        QTest::newRow("123456abc") << "123456abc" << QStringList{"123456abc/e.mp4"};
        // No meeting id: nothing, not every meeting's recordings.
        QTest::newRow("empty id") << "" << QStringList{};
        QTest::newRow("no folder") << "777" << QStringList{};
    }
    void scan()
    {
        QFETCH(QString, meetingId);
        QFETCH(QStringList, found);
        const QList<LocalRecordRow> rows = LocalRecordScan::find(m_save, meetingId, QStringLiteral("uuid-1"));
        // Compares the order as well as the paths.
        QCOMPARE(paths(rows), found);
        for (const LocalRecordRow& row : rows) {
            QCOMPARE(row.confUuid, QStringLiteral("uuid-1"));
            QCOMPARE(row.meetingId, meetingId);
            QVERIFY(QFileInfo(row.recordPath).isAbsolute());
        }
    }

    // The session object scans the engine's save folder for its current meeting.
    void currentMeeting()
    {
        // DataCenter is a shared instance, so the ids set here stay until they are changed. The
        // alternative id is what ends up in confUuid.
        DataCenter* dc = DataCenter::instance();
        dc->currentConfId = QStringLiteral("123456");
        dc->currentConfAltId = QStringLiteral("alt-9");
        const QList<LocalRecordRow> rows = dc->findLocalRecords();
        QCOMPARE(paths(rows), (QStringList{"123456/a.mp4", "123456/b.mp4", "abc123456/d.mp4", "rec_123456/f.mp4"}));
        QCOMPARE(rows.first().confUuid, QStringLiteral("alt-9"));
        dc->currentConfId.clear();
        QVERIFY(dc->findLocalRecords().isEmpty());
    }

    void missingSaveFolder()
    {
        QVERIFY(LocalRecordScan::find(m_save + QStringLiteral("/gone"), QStringLiteral("123456"), QStringLiteral("u")).isEmpty());
    }
};

QTEST_MAIN(TestLocalRecords)
#include "tst_localrecords.moc"

#include "AppDataLocation.h"
#include "DataCenter.h"
#include "EngineInvoker.h"
#include "MeetEngineStandIn.h"
#include "LocalRecordScan.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QtTest>

class TestLocalRecords : public QObject
{
    Q_OBJECT
private:
    QString m_save;

    void touch(const QString& relative)
    {
        const QString path = m_save + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }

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
        meetsdkcontrol::setSavePath((appDataLocation() + QStringLiteral("/records")).toStdString());
        m_save = EngineInvoker::instance()->getUserSavePath();
        QCOMPARE(m_save, appDataLocation() + QStringLiteral("/records"));
        QVERIFY(QFileInfo(m_save).isDir());
        for (const char* f : {"123456/a.mp4", "123456/b.tmp", "123456/notes.txt", "123456/sub.mp4/inner.mp4",
                              "23456/c.mp4", "abc123456/d.mp4", "123456abc/e.mp4"})
            touch(QString::fromLatin1(f));
        touch(QStringLiteral("123456.mp4"));
    }

    void scan_data()
    {
        QTest::addColumn<QString>("meetingId");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("exact folder") << "123456" << QStringList{"123456/a.mp4", "123456/b.mp4"};
        // Suffixes of other ids do not count: 23456 is not part of 123456's folders, nor the reverse.
        QTest::newRow("suffix of another") << "23456" << QStringList{"23456/c.mp4"};
        // No meeting id: nothing, not every meeting's recordings.
        QTest::newRow("empty id") << "" << QStringList{};
        QTest::newRow("no folder") << "777" << QStringList{};
    }
    void scan()
    {
        QFETCH(QString, meetingId);
        QFETCH(QStringList, found);
        const QList<LocalRecordRow> rows = LocalRecordScan::find(m_save, meetingId, QStringLiteral("uuid-1"));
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
        DataCenter* dc = DataCenter::instance();
        dc->currentConfId = QStringLiteral("123456");
        dc->currentConfAltId = QStringLiteral("alt-9");
        const QList<LocalRecordRow> rows = dc->findLocalRecords();
        QCOMPARE(paths(rows), (QStringList{"123456/a.mp4", "123456/b.mp4"}));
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

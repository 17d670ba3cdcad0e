// The start and join records: the default meeting length from the account's meeting functions, the
// attendee's application id from the installation's engine key, the SMS number falling back to the phone,
// the defaults of a meeting to create.
#include "InstallationSettings.h"
#include "Model/LoginUserFunction.h"
#include "Services/CreateMeetingParam.h"
#include "TestEnv.h"
#include "Model/AttendeeParam.h"

#include <QTest>

class TstJoinRecords : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::prepare(); }

    void clampedMeetingDuration_data()
    {
        QTest::addColumn<int>("duration");
        QTest::addColumn<int>("minutes");
        QTest::newRow("0") << 0 << 30;
        QTest::newRow("negative") << -5 << 30;
        QTest::newRow("14") << 14 << 30;
        QTest::newRow("15") << 15 << 15;
        QTest::newRow("60") << 60 << 60;
        QTest::newRow("1440") << 1440 << 1440;
        QTest::newRow("1441") << 1441 << 1440;
    }

    void clampedMeetingDuration()
    {
        QFETCH(int, duration);
        QFETCH(int, minutes);
        LoginUserFunction functions;
        functions.meetingDuration = duration;
        QCOMPARE(functions.clampedMeetingDuration(), minutes);
    }

    // The application id is the installation's engine key, read when the record is made: a copy keeps
    // its own, setDefaults takes the current one.
    void attendeeApplicationKey()
    {
        const QString first = QStringLiteral("00112233445566778899aabbccddeeff");
        const QString second = QStringLiteral("ffeeddccbbaa99887766554433221100");
        InstallationSettings::instance()->setValue(QStringLiteral("meeting/app_key"), first);
        AttendeeParam a;
        QCOMPARE(a.appId, first);
        InstallationSettings::instance()->setValue(QStringLiteral("meeting/app_key"), second);
        AttendeeParam b;
        QCOMPARE(b.appId, second);
        const AttendeeParam copy = a;
        QCOMPARE(copy.appId, first);
        a.role = 1;
        a.isMute = true;
        a.name = QStringLiteral("kept");
        a.setDefaults();
        QCOMPARE(a.appId, second);
        QCOMPARE(a.role, 0);
        QCOMPARE(a.isMute, false);
        QCOMPARE(a.name, QStringLiteral("kept"));
    }

    void smsFallsBackToPhone_data()
    {
        QTest::addColumn<QString>("sms");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("sent");
        QTest::newRow("sms given") << "13700000009" << "13800000001" << "13700000009";
        QTest::newRow("sms empty") << "" << "13800000001" << "13800000001";
        QTest::newRow("both empty") << "" << "" << "";
    }

    void smsFallsBackToPhone()
    {
        QFETCH(QString, sms);
        QFETCH(QString, phone);
        QFETCH(QString, sent);
        AttendeeParam a;
        a.sms = sms;
        a.phone = phone;
        QCOMPARE(a.toJson().value(QStringLiteral("sms")).toString(), sent);
        // A meeting's attendees carry it the same way.
        CreateMeetingParam meeting;
        meeting.attendees << a;
        QCOMPARE(meeting.toJson().value(QStringLiteral("attendees")).toArray().at(0).toObject().value(QStringLiteral("sms")).toString(),
                 sent);
    }

    void defaults()
    {
        CreateMeetingParam meeting;
        QCOMPARE(meeting.mediaTypes, QStringLiteral("HDVideo"));
        QCOMPARE(meeting.timeZoneID, QStringLiteral("56"));
        QVERIFY(meeting.attendees.isEmpty());
        QVERIFY(!meeting.isFromContacts());
        meeting.fromContacts = 2;
        QVERIFY(!meeting.isFromContacts());
        meeting.fromContacts = 1;
        QVERIFY(meeting.isFromContacts());
        QVERIFY(!meeting.toJson().contains(QStringLiteral("fromContacts")));
    }
};

QTEST_MAIN(TstJoinRecords)
#include "tst_joinrecords.moc"

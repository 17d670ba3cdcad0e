/*
 * Compares the zone table, the conversions and the time texts with answers from a Python script,
 * and pins some results as literals so that the two sides cannot be wrong together unnoticed. A
 * test that asks the script gathers its cases in one array, sends them in a single run and then
 * walks the answers in the same order, so the building loops and the checking loops must stay in
 * step. The language in DataCenter is shared state: the tests start from zh-CN, and one that
 * switches it sets it back at its end.
 */
#include "DataCenter.h"
#include "TestEnv.h"
#include "Tools/util/DateTime.h"
#include "Tools/util/TimeZone.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

// Zone conversions, labels and meeting times checked against Python's datetime with the labels' fixed
// offsets. The executable runs under several TZ settings: nothing here may depend on the machine's zone.
class TestTimeZone : public QObject
{
    Q_OBJECT
private:
    // Shared by the parsing tests; the time texts in the tables have to fit it.
    const QString pattern = QStringLiteral("yyyy-MM-dd HH:mm");

    // Sends the cases as JSON on the script's standard input and returns one answer per case, by
    // position.
    QJsonArray oracle(const QJsonArray& cases)
    {
        QByteArray out, err;
        const int rc = TestEnv::runPython({QStringLiteral(TESSALY_TEST_DIR "/zone_oracle.py"),
                                           QStringLiteral(TESSALY_SOURCE_DIR "/res/timezone.json")},
                                          &out, &err, QJsonDocument(cases).toJson());
        // A failing script is only reported here. If it printed no usable JSON, the array below is
        // empty, the sizes differ and qFatal ends the whole run instead of letting tests compare
        // with missing answers.
        if (rc != 0)
            qWarning() << err;
        const QJsonArray answers = QJsonDocument::fromJson(out).array();
        if (answers.size() != cases.size())
            qFatal("oracle gave %d answers for %d cases", int(answers.size()), int(cases.size()));
        return answers;
    }

    static void setLanguage(const char* code) { DataCenter::instance()->languageCode = QString::fromLatin1(code); }

    // Codes "1" to "77" without leading zeros; tableRowsInOrder() checks that the table holds
    // exactly these.
    static QStringList allCodes()
    {
        QStringList codes;
        for (int i = 1; i <= 77; ++i)
            codes.append(QString::number(i));
        return codes;
    }

private slots:
    void initTestCase()
    {
        // Puts the zone of this run into the log, since the same executable runs under several.
        qInfo() << "TZ =" << qgetenv("TZ") << "local offset" << QDateTime::currentDateTime().offsetFromUtc();
        setLanguage("zh-CN");
    }

    void tableRowsInOrder()
    {
        const QList<TimeZoneEntry> zones = TimeZone::zoneList();
        QCOMPARE(zones.size(), 77);
        // Row i carries code i + 1. The order matters beyond display: localZone() expects the
        // first row with a fitting offset to win.
        for (int i = 0; i < zones.size(); ++i)
            QCOMPARE(zones.at(i).first, QString::number(i + 1));
        QCOMPARE(TimeZone::labelOf(QStringLiteral("56")), QStringLiteral("(GMT+08:00) 北京、重庆、香港特别行政区、乌鲁木齐、台北"));
        QCOMPARE(TimeZone::labelOf(QStringLiteral("26")), QStringLiteral("(GMT) 都柏林、爱丁堡、里斯本、伦敦"));
        setLanguage("en-US");
        QCOMPARE(TimeZone::labelOf(QStringLiteral("74")), QStringLiteral("(GMT+09:00) Irkutsk"));
        QCOMPARE(TimeZone::labelOf(QStringLiteral("26")),
                 QStringLiteral("(GMT) Greenwich Mean Time:Dublin, Edinburgh, Lisbon, London"));
        setLanguage("zh-CN");
    }

    void offsetsOfEveryRow()
    {
        QJsonArray cases;
        for (const QString& code : allCodes())
            cases.append(QJsonObject{{"op", "offset"}, {"code", code}});
        const QJsonArray answers = oracle(cases);
        for (int i = 0; i < cases.size(); ++i) {
            const QString code = allCodes().at(i);
            const TimeZone::Offset offset = TimeZone::gmtOffset(code);
            // Checked on its own so that a row without a readable offset fails with its code
            // named.
            QVERIFY2(offset.isValid(), qPrintable(code));
            QCOMPARE(offset.signedSeconds(), qint64(answers.at(i).toInt()));
        }
        // Offsets with part hours, with their sign: -03:30 is -(3 * 3600 + 30 * 60) = -12600, and
        // +05:45 is 5 * 3600 + 45 * 60 = 20700.
        QCOMPARE(TimeZone::gmtOffset(QStringLiteral("18")).signedSeconds(), -12600);
        QCOMPARE(TimeZone::gmtOffset(QStringLiteral("49")).signedSeconds(), 20700);
        QCOMPARE(TimeZone::gmtOffset(QStringLiteral("26")).signedSeconds(), 0);
    }

    void labelsAndGmtText()
    {
        // An empty code is treated in two ways: zoneLabel() and gmtText() fall back to row 56,
        // while labelOf() gives an empty text.
        QCOMPARE(TimeZone::zoneLabel(QString()), TimeZone::labelOf(QStringLiteral("56")));
        QCOMPARE(TimeZone::labelOf(QString()), QString());
        QCOMPARE(TimeZone::gmtText(QString()), QStringLiteral("(GMT+08:00)"));
        QCOMPARE(TimeZone::gmtText(QStringLiteral("56")), QStringLiteral("(GMT+08:00)"));
        QCOMPARE(TimeZone::gmtText(QStringLiteral("26")), QStringLiteral("(GMT)"));
        QCOMPARE(TimeZone::gmtText(QStringLiteral("18")), QStringLiteral("(GMT-03:30)"));
        QCOMPARE(TimeZone::gmtText(QStringLiteral("999")), QString());
        // Codes are matched as text, not as numbers, so "056" does not find row 56.
        QCOMPARE(TimeZone::labelOf(QStringLiteral("056")), QString());
        QCOMPARE(TimeZone::utcZoneId(), QStringLiteral("26"));
    }

    // The table has no traditional-Chinese labels; in "TC" mode the Chinese ones stand in, so choosers,
    // conversions and the local zone keep working.
    void traditionalChineseFallsBackToChinese()
    {
        // Both values have to be read while zh-CN is still set; they are what the zh-TW results
        // are compared with.
        const QList<TimeZoneEntry> chinese = TimeZone::zoneList();
        const QString localZone = TimeZone::localZoneId(); // empty where no row has the machine's offset
        setLanguage("zh-TW");
        QCOMPARE(TimeZone::zoneList(), chinese);
        QCOMPARE(TimeZone::gmtText(QStringLiteral("56")), QStringLiteral("(GMT+08:00)"));
        QCOMPARE(TimeZone::localZoneId(), localZone);
        QCOMPARE(TimeZone::convertText(QStringLiteral("26"), QStringLiteral("2024-05-01 10:00"), pattern, QStringLiteral("56")),
                 QDateTime(QDate(2024, 5, 1), QTime(2, 0)));
        setLanguage("zh-CN");
    }

    // Puts two questions per table row to the script, then one per zone code: 21 * 2 + 77 = 119
    // cases. The first row shows the leap day: 2024-03-01 00:30 in zone 56 (+08:00) is 2024-02-29
    // 16:30 in zone 26 (GMT), and the second row goes back the same way.
    void conversions()
    {
        // (text, source, target): leap day, midnight and year crossings, half and three-quarter hours,
        // and wall clocks that fall into daylight-saving gaps or overlaps of common machine zones.
        const QList<QStringList> table = {
            {"2024-03-01 00:30", "56", "26"}, {"2024-02-29 16:30", "26", "56"}, {"2024-02-28 20:00", "26", "73"},
            {"2023-02-28 20:00", "18", "56"}, {"2024-12-31 23:59", "1", "73"}, {"2025-01-01 00:10", "73", "1"},
            {"2024-05-01 10:00", "56", "26"}, {"2024-05-01 10:00", "18", "56"}, {"2024-06-15 12:00", "49", "18"},
            {"2024-03-10 02:30", "56", "13"}, {"2024-03-10 02:30", "13", "56"}, {"2024-11-03 01:30", "26", "13"},
            {"2024-03-10 07:30", "26", "13"},
            {"2024-03-31 02:30", "29", "26"}, {"2024-10-27 02:30", "26", "29"}, {"2024-05-01 10:00", "57", "56"},
            {"2024-05-01 10:00", "74", "57"}, {"2024-05-01 10:00", "25", "26"}, {"2024-02-29 00:00", "42", "45"},
            {"2000-02-29 23:59", "26", "72"}, {"2100-02-28 23:00", "56", "26"},
        };
        QJsonArray cases;
        for (const QStringList& row : table) {
            cases.append(QJsonObject{{"op", "convert"}, {"text", row[0]}, {"source", row[1]}, {"target", row[2]}});
            cases.append(QJsonObject{{"op", "utcSecs"}, {"text", row[0]}, {"zone", row[1]}});
        }
        for (const QString& code : allCodes())
            cases.append(QJsonObject{{"op", "utcSecs"}, {"text", "2024-02-29 00:15"}, {"zone", code}});
        const QJsonArray answers = oracle(cases);

        // Runs on through both loops below: the answers for the codes begin where those for the
        // table rows end.
        int at = 0;
        for (const QStringList& row : table) {
            const QString tag = row.join(QLatin1Char(' '));
            // The target comes first and the source last, unlike the rows, which hold text,
            // source, target.
            const QDateTime converted = TimeZone::convertText(row[2], row[0], pattern, row[1]);
            QVERIFY2(converted.isValid(), qPrintable(tag));
            QCOMPARE(converted.toString(pattern), answers.at(at++).toString());
            // The index stays put here because the next line checks the same answer in
            // milliseconds. The value is read as a double: 2100-02-28 23:00 in zone 56 is
            // 4107510000 s, more than a 32-bit int holds.
            QCOMPARE(DateTime::toUtcSecs(row[0], row[1], pattern), qint64(answers.at(at).toDouble()));
            QCOMPARE(DateTime::toUtcMSecs(row[0], row[1], pattern), qint64(answers.at(at++).toDouble()) * 1000);
        }
        for (const QString& code : allCodes())
            QCOMPARE(DateTime::toUtcSecs(QStringLiteral("2024-02-29 00:15"), code, pattern), qint64(answers.at(at++).toDouble()));

        // 08:00 at +08:00 is midnight UTC of the same day, day 19844 since the epoch: 19844 *
        // 86400 = 1714521600.
        QCOMPARE(DateTime::toUtcSecs(QStringLiteral("2024-05-01 08:00"), QStringLiteral("56"), pattern), qint64(1714521600));
    }

    void conversionHelpers()
    {
        // The expected times follow from the difference of the offsets: from zone 18 (-03:30) to
        // 56 (+08:00) is 11 h 30 min forward, so 10:00 becomes 21:30.
        const QDateTime ten(QDate(2024, 5, 1), QTime(10, 0));
        QCOMPARE(TimeZone::convert(QStringLiteral("26"), ten, QStringLiteral("56")), QDateTime(QDate(2024, 5, 1), QTime(2, 0)));
        QCOMPARE(TimeZone::convert(QStringLiteral("56"), ten, QStringLiteral("18")), QDateTime(QDate(2024, 5, 1), QTime(21, 30)));
        // The time spec is kept; only the wall clock moves.
        const QDateTime utcTen(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC);
        const QDateTime moved = TimeZone::convert(QStringLiteral("26"), utcTen, QStringLiteral("56"));
        QCOMPARE(moved.timeSpec(), Qt::UTC);
        QCOMPARE(moved.time(), QTime(2, 0));
        // Target here is zone 56: the same zone, or another with the same offset such as 57,
        // leaves the time as it was, and GMT moves it 8 h forward. fromTargetZone() goes the
        // opposite way.
        QCOMPARE(TimeZone::toTargetZone(ten, QStringLiteral("56")), ten);
        QCOMPARE(TimeZone::toTargetZone(ten, QStringLiteral("57")), ten);
        QCOMPARE(TimeZone::toTargetZone(ten, QStringLiteral("26")), ten.addSecs(8 * 3600));
        QCOMPARE(TimeZone::fromTargetZone(QStringLiteral("26"), ten), ten.addSecs(-8 * 3600));
        QCOMPARE(TimeZone::toTargetZoneFromText(QStringLiteral("2024-05-01 10:00"), pattern, QStringLiteral("26")),
                 QDateTime(QDate(2024, 5, 1), QTime(18, 0)));
        // An empty zone leaves the time unshifted here, whereas convert() below has to refuse an
        // empty source.
        QCOMPARE(TimeZone::fromTargetZoneText(QString(), QStringLiteral("2024-05-01 10:00"), pattern), ten);
        QCOMPARE(TimeZone::fromTargetZoneText(QStringLiteral("26"), QStringLiteral("2024-05-01 10:00"), pattern),
                 QDateTime(QDate(2024, 5, 1), QTime(2, 0)));

        // Equal codes need no table; anything without an offset gives an invalid time, never a shifted one.
        QVERIFY(!TimeZone::convert(QStringLiteral("56"), QDateTime(), QStringLiteral("56")).isValid());
        // Unknown and empty source codes have to fail alike, as do texts that do not parse, such
        // as 30 February.
        QVERIFY(!TimeZone::convert(QStringLiteral("56"), ten, QStringLiteral("999")).isValid());
        QVERIFY(!TimeZone::convert(QStringLiteral("56"), ten, QString()).isValid());
        QVERIFY(!TimeZone::convertText(QStringLiteral("26"), QStringLiteral("2024-02-30 10:00"), pattern, QStringLiteral("56")).isValid());
        QVERIFY(!TimeZone::convertText(QStringLiteral("26"), QStringLiteral("garbage"), pattern, QStringLiteral("56")).isValid());
    }

    // One value for every invalid time, whatever the machine's zone: Qt's own depends on it.
    void invalidTime_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("zone");
        // The first three rows fail in the text and the last two in the zone; each row spoils just
        // one of them, so neither check can hide behind the other.
        QTest::newRow("no such day") << "2024-02-30 10:00" << "56";
        QTest::newRow("garbage") << "garbage" << "26";
        QTest::newRow("empty text") << "" << "56";
        QTest::newRow("unknown zone") << "2024-05-01 10:00" << "999";
        QTest::newRow("empty zone") << "2024-05-01 10:00" << "";
    }
    // Runs once for each row above. The marker is the smallest qint64, which would overflow if
    // multiplied by 1000, so the millisecond function has to return it unscaled.
    void invalidTime()
    {
        QFETCH(QString, text);
        QFETCH(QString, zone);
        QCOMPARE(DateTime::InvalidTime, std::numeric_limits<qint64>::min());
        QCOMPARE(DateTime::toUtcSecs(text, zone, pattern), DateTime::InvalidTime);
        QCOMPARE(DateTime::toUtcMSecs(text, zone, pattern), DateTime::InvalidTime);
        // A valid time never collides with it, not even the epoch itself.
        QCOMPARE(DateTime::toUtcSecs(QStringLiteral("1970-01-01 00:00"), QStringLiteral("26"), pattern), qint64(0));
    }

    // Works out the expected code from Python's offset for this machine and the first table row
    // that has it. With no such row, `expected` stays empty and localZoneId() must be empty too.
    void localZone()
    {
        const QJsonArray answers = oracle({QJsonObject{{"op", "localOffset"}}});
        const int offset = answers.at(0).toInt();
        QString expected;
        for (const TimeZoneEntry& zone : TimeZone::zoneList()) {
            if (TimeZone::gmtOffset(zone.first).signedSeconds() == offset) {
                expected = zone.first;
                break;
            }
        }
        QCOMPARE(TimeZone::localZoneId(), expected);
        const QByteArray tz = qgetenv("TZ");
        // Rows 25 and 26 both have offset zero, and the earlier one wins. The local zone under UTC
        // is therefore "25", although utcZoneId() names "26".
        if (tz == "UTC")
            QCOMPARE(TimeZone::localZoneId(), QStringLiteral("25"));
        else if (tz == "Asia/Shanghai")
            QCOMPARE(TimeZone::localZoneId(), QStringLiteral("56"));
    }

    // The digits are the wall clock of the zone the label names, whatever the machine's zone is.
    void meetingTimeText()
    {
        // Includes the epoch and times next to a date change: 1709224200 is 2024-02-29 16:30 UTC,
        // already 1 March 00:30 at +08:00, and 951868740 is 2000-02-29 23:59 UTC. With 8 zones and
        // 2 languages the 6 instants make 96 cases.
        const QList<qint64> instants = {1714545000, 1709224200, 0, 1710052200, 1730611800, 951868740};
        const QStringList zones = {"", "56", "26", "18", "49", "1", "73", "13"};
        QJsonArray cases;
        for (const char* lang : {"cn", "en"})
            for (qint64 secs : instants)
                for (const QString& zone : zones)
                    cases.append(QJsonObject{{"op", "meetingTime"}, {"secs", double(secs)}, {"zone", zone}, {"lang", lang}});
        const QJsonArray answers = oracle(cases);
        int at = 0;
        // Same nesting as above, language, then instant, then zone; the script's "cn" and "en"
        // stand for zh-CN and en-US.
        for (const char* language : {"zh-CN", "en-US"}) {
            setLanguage(language);
            for (qint64 secs : instants)
                for (const QString& zone : zones)
                    QCOMPARE(DateTime::meetingTimeText(secs, zone), answers.at(at++).toString());
        }
        // The loop has left en-US set, hence the English label. 1714545000 is 06:30 UTC, so zone
        // 56 shows 14:30.
        QCOMPARE(DateTime::meetingTimeText(1714545000, QStringLiteral("56")),
                 QStringLiteral("2024-05-01  14:30  (GMT+08:00) Beijing, Chongqing, Hong Kong, Urumqi, Taipei"));
        setLanguage("zh-CN");
    }

    void durations()
    {
        // Values on both sides of the minute and hour steps, one second short of a day, a hundred
        // hours, and negative spans.
        const QList<qint64> values = {0, 1, 59, 60, 90, 3599, 3600, 3660, 7199, 86399, 360000, 3725, -1, -90, -3600, -3660};
        QJsonArray cases;
        for (qint64 v : values)
            cases.append(QJsonObject{{"op", "duration"}, {"secs", double(v)}});
        const QJsonArray answers = oracle(cases);
        for (int i = 0; i < values.size(); ++i) {
            // Each answer is a pair: the worded duration first, the clock form second.
            const QJsonArray answer = answers.at(i).toArray();
            QCOMPARE(DateTime::durationText(values.at(i)), answer.at(0).toString());
            QCOMPARE(DateTime::formatDuration(values.at(i)), answer.at(1).toString());
        }
        // 3725 = 1 * 3600 + 2 * 60 + 5. Hours neither wrap at 24 nor stop at two digits, so 360000
        // s reads 100:00:00.
        QCOMPARE(DateTime::formatDuration(3725), QStringLiteral("01:02:05"));
        QCOMPARE(DateTime::formatDuration(360000), QStringLiteral("100:00:00"));
        // Minutes are cut towards zero: -90 s is -1 minute, where rounding down would give -2.
        QCOMPARE(DateTime::durationText(-90), QStringLiteral("-1分钟"));
        QCOMPARE(DateTime::durationBetween(1000, 1000 + 3660), QStringLiteral("1小时1分钟"));
        QCOMPARE(DateTime::durationBetween(5000, 1000), QStringLiteral("-6分钟"));
    }

    void textHelpers()
    {
        const QDateTime dt(QDate(2024, 2, 29), QTime(7, 5, 9));
        // The day name has to be the English "Thu" although the language is zh-CN here.
        QCOMPARE(DateTime::toText(QStringLiteral("ddd yyyy-MM-dd hh:mm:ss"), dt), QStringLiteral("Thu 2024-02-29 07:05:09"));
        QCOMPARE(DateTime::fromText(pattern, QStringLiteral("2024-02-29 07:05")), QDateTime(QDate(2024, 2, 29), QTime(7, 5)));
        // 2023 has no 29 February, so the text must be refused and not moved to 1 March.
        QVERIFY(!DateTime::fromText(pattern, QStringLiteral("2023-02-29 07:05")).isValid());
    }
};

// Written out instead of QTEST_MAIN, which would leave no place for prepare() before the
// QApplication is built.
int main(int argc, char** argv)
{
    TestEnv::prepare();
    QApplication app(argc, argv);
    TestTimeZone test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_timezone.moc"

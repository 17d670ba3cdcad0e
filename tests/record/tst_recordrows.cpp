// The records of the cloud-recordings page read from the service's answers, and the rows that show them:
// missing keys and wrong types, the thumbnail, the cut subject and organiser with their tool tips, and
// the length of a video file.
#include "Record/ItemRecord.h"
#include "Record/ItemRecordIcon.h"
#include "Record/RecordCloudItemDate.h"
#include "Record/RecordIVideoItem.h"
#include "Record/RecordListItem.h"
#include "Record/VideoFileRecord.h"

#include "TestEnv.h"
#include "translation/translateText.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLabel>
#include <QTest>
#include <QTextDocument>

namespace {

// The record's fields under their JSON keys, for one comparison.
QJsonObject fields(const RecordListItem& r)
{
    // Both sides of a comparison become a JSON object, so one QCOMPARE covers the record. A field
    // added to RecordListItem goes unchecked until it is listed here and in kEmptyRecord.
    return {{"confUUID", r.confUUID},   {"confID", r.confID},       {"rcdTime", r.rcdTime},
            {"rcdSize", r.rcdSize},     {"subject", r.subject},     {"startTime", r.startTime},
            {"scheduserName", r.scheduserName}, {"url", QJsonArray::fromStringList(r.urls)}, {"urlCount", r.urlCount},
            {"isDecodeFinish", r.isDecodeFinish}, {"linkType", r.linkType}};
}

// The keys have to be the ones the answer uses: the "every key" row of fileFromJson takes one
// object both as the input and as the expected result.
QJsonObject fields(const VideoFileRecord& f)
{
    return {{"beginTime", f.beginTime}, {"endTime", f.endTime}, {"duration", f.duration}, {"fileSize", f.fileSize},
            {"playUrl", f.playUrl},     {"fileName", f.fileName}, {"index", f.index}};
}

// What fromJson has to give when nothing in the element is usable. The keys must match those of
// fields() one for one, because a QJsonObject without a key differs from one that holds an empty
// value under it.
const QJsonObject kEmptyRecord{{"confUUID", ""}, {"confID", ""}, {"rcdTime", 0}, {"rcdSize", 0}, {"subject", ""},
                               {"startTime", ""}, {"scheduserName", ""}, {"url", QJsonArray()}, {"urlCount", 0},
                               {"isDecodeFinish", false}, {"linkType", ""}};
const QJsonObject kEmptyFile{{"beginTime", 0}, {"endTime", 0}, {"duration", 0}, {"fileSize", 0},
                             {"playUrl", ""}, {"fileName", ""}, {"index", 0}};

// `object` is a copy, so the shared constants stay as they are. A key already there gets the new
// value, and one not there is added, as "urlCount" is to `full` below.
QJsonObject with(QJsonObject object, const QJsonObject& changes)
{
    for (auto it = changes.begin(); it != changes.end(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

// What a tool tip shows of its text: Qt takes a tip that looks like markup for markup.
QString shownTip(const QString& tip)
{
    // Going through a document shows escaping mistakes that comparing the raw tip would hide. A
    // subject with bold tags put unescaped into a tip would come back without its tags, and so
    // differ from the subject.
    QTextDocument document;
    if (Qt::mightBeRichText(tip))
        document.setHtml(tip);
    else
        document.setPlainText(tip);
    // Paragraph and line breaks come back as "\n", which lets the subject of two lines be compared
    // as it was given.
    return document.toPlainText();
}

// Fields not set here keep their defaults. `ready` goes to isDecodeFinish, on which the choice of
// thumbnail depends.
RecordListItem recording(const QString& subject, const QString& organiser, bool ready)
{
    RecordListItem r;
    r.confUUID = QStringLiteral("rec-1");
    r.confID = QStringLiteral("98000001");
    r.subject = subject;
    r.scheduserName = organiser;
    r.startTime = QStringLiteral("2024-05-06 09:00");
    r.isDecodeFinish = ready;
    return r;
}

} // namespace

// QtTest runs a slot once for each row that its "_data" partner adds. QFETCH finds a column by
// name, so the names and types there have to match those given to addColumn.
class TstRecordRows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::prepare(); }

    void recordFromJson_data()
    {
        QTest::addColumn<QJsonObject>("element");
        QTest::addColumn<QJsonObject>("expected");
        // The element carries no "urlCount": the record counts the addresses itself, here 2, so
        // the key is added to the expectation alone.
        const QJsonObject full{{"confUUID", "u-1"}, {"confID", "98000001"}, {"rcdTime", 3600}, {"rcdSize", 2048},
                               {"subject", "周会"}, {"startTime", "2024-05-06 09:00"}, {"scheduserName", "王晓明"},
                               {"url", QJsonArray{"https://a/1.mp4", "https://a/2.mp4"}}, {"isDecodeFinish", true},
                               {"linkType", "PORTAL"}};
        QTest::newRow("every key") << full << with(full, {{"urlCount", 2}});
        QTest::newRow("no keys") << QJsonObject() << kEmptyRecord;
        // Nothing is converted: the number 98000001 does not become text, "30" does not become 30,
        // 2.5 is not cut to 2, and a single address as text is not a list of one.
        QTest::newRow("wrong types")
            << QJsonObject{{"confUUID", 17}, {"confID", 98000001}, {"rcdTime", 2.5}, {"rcdSize", "30"}, {"subject", QJsonArray{"周会"}},
                           {"isDecodeFinish", "true"}, {"linkType", QJsonValue::Null}, {"url", "https://a/1.mp4"}}
            << kEmptyRecord;
        // An int ends at 2147483647 and -2147483648. Values outside that range read as 0, neither
        // wrapped round nor held at the limit.
        QTest::newRow("beyond int") << QJsonObject{{"rcdTime", 3e9}, {"rcdSize", -3e9}} << kEmptyRecord;
        // An element that is no text leaves an empty string in its place, so the entries after it
        // do not move up and three elements still count as 3.
        QTest::newRow("url elements of any kind are counted")
            << QJsonObject{{"url", QJsonArray{"https://a/1.mp4", 5, QJsonObject()}}}
            << with(kEmptyRecord, {{"url", QJsonArray{"https://a/1.mp4", "", ""}}, {"urlCount", 3}});
    }
    void recordFromJson()
    {
        QFETCH(QJsonObject, element);
        QFETCH(QJsonObject, expected);
        const RecordListItem record = RecordListItem::fromJson(element);
        QCOMPARE(fields(record), expected);
        // The answer wanted is taken from the expected record, not from the element, so a null
        // "linkType" wants false. Of these rows just "every key" wants true.
        QCOMPARE(record.isPortalLink(), expected.value("linkType").toString() == QLatin1String("PORTAL"));
    }

    void fileFromJson_data()
    {
        QTest::addColumn<QJsonObject>("element");
        QTest::addColumn<QJsonObject>("expected");
        const QJsonObject full{{"beginTime", 10}, {"endTime", 69}, {"duration", 59}, {"fileSize", 1048576},
                               {"playUrl", "https://a/1.mp4"}, {"fileName", "录制文件 1.mp4"}, {"index", 2}};
        QTest::newRow("every key") << full << full;
        QTest::newRow("no keys") << QJsonObject() << kEmptyFile;
        QTest::newRow("duration 2.5") << QJsonObject{{"duration", 2.5}} << kEmptyFile;
        QTest::newRow("duration as text") << QJsonObject{{"duration", "30"}} << kEmptyFile;
        // 2147483648 is INT_MAX + 1, the first whole number an int cannot hold. The row expects 0
        // for it, as for the values much further out.
        QTest::newRow("beyond int") << QJsonObject{{"duration", 2147483648.0}, {"fileSize", 5e9}, {"index", -3e9}} << kEmptyFile;
        QTest::newRow("texts of another type") << QJsonObject{{"fileName", 1}, {"playUrl", true}} << kEmptyFile;
    }
    void fileFromJson()
    {
        QFETCH(QJsonObject, element);
        QFETCH(QJsonObject, expected);
        QCOMPARE(fields(VideoFileRecord::fromJson(element)), expected);
    }

    void formatDuration_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        // The rows sit on the edges of the format: 3599 is 59 * 60 + 59, the last value without an
        // hours part, and 3600 is the first with one.
        QTest::newRow("0") << 0 << "00:00";
        QTest::newRow("59") << 59 << "00:59";
        QTest::newRow("3599") << 3599 << "59:59";
        QTest::newRow("3600") << 3600 << "01:00:00";
        // 5025 = 1 * 3600 + 23 * 60 + 45.
        QTest::newRow("5025") << 5025 << "01:23:45";
        // 90000 / 3600 = 25. The hours run on past 24, where formatting through a time of day
        // would start again at 01.
        QTest::newRow("90000, past a day") << 90000 << "25:00:00";
        // A negative length is shown as zero, without a sign.
        QTest::newRow("-5") << -5 << "00:00";
    }
    void formatDuration()
    {
        QFETCH(int, seconds);
        QFETCH(QString, text);
        QCOMPARE(RecordIVideoItem::formatDuration(seconds), text);
        // The same seconds go through a real row as well, so the label cannot drift from the
        // static formatter.
        VideoFileRecord file;
        file.duration = seconds;
        file.fileName = QStringLiteral("<b>录制</b> 1.mp4");
        RecordIVideoItem row(file);
        QCOMPARE(row.findChild<QLabel*>(QStringLiteral("label_duration"))->text(), text);
        auto* name = row.findChild<QLabel*>(QStringLiteral("label_filename"));
        QCOMPARE(name->text(), file.fileName);
        // QLabel::text() returns the string it was given even when it draws it as markup, so the
        // comparison above would pass either way. The format is what keeps the tags in a file name
        // visible.
        QCOMPARE(name->textFormat(), Qt::PlainText);
        // Set by the page from the video-file answer only.
        QCOMPARE(row.meetingId(), QString());
        QCOMPARE(row.linkType(), QString());
    }

    void thumbnail_data()
    {
        QTest::addColumn<bool>("ready");
        QTest::addColumn<QString>("image");
        QTest::newRow("files ready") << true << ":/res/main/record/record_item_icon.png";
        QTest::newRow("being made") << false << ":/res/main/record/record_item_icon_creating.png";
    }
    void thumbnail()
    {
        QFETCH(bool, ready);
        QFETCH(QString, image);
        ItemRecord row(recording(QStringLiteral("周会"), QStringLiteral("王晓明"), ready));
        // A failed QVERIFY leaves the test, so the pointer is not used below when it is null.
        QVERIFY(row.icon());
        QCOMPARE(row.icon()->image(), image);
        QCOMPARE(row.icon()->size(), QSize(112, 63));
        // Loads the picture from the resources: a matching path alone would not show that a
        // picture exists under it.
        QVERIFY(!QImage(image).isNull());
    }

    // Subject and organiser as text, cut to their widths; the tool tips hold them whole, the organiser's
    // without its caption.
    void texts_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("organiser");
        QTest::addColumn<bool>("subjectCut");
        QTest::addColumn<bool>("organiserCut");
        QTest::newRow("short") << "周会" << "王晓明" << false << false;
        // Tags and the ampersand entity have to appear as typed, in the labels and in the tool
        // tips, and they do not count as a cut.
        QTest::newRow("markup") << "<b>周会</b> &amp;" << "<u>王</u>" << false << false;
        // A Chinese character is about as wide as the font's pixel size, so 40 of them at 16 px
        // need some 640 px, far beyond the title's width.
        QTest::newRow("long") << QString(40, QChar(0x4F1A)) << QStringLiteral("一位名字非常非常长的组织者") << true << true;
        // Both lines are short, yet the subject counts as cut: the title has one line and ends in
        // an ellipsis, while the tool tip keeps the line break.
        QTest::newRow("several lines") << "第一行\n第二行" << "王晓明" << true << false;
    }
    void texts()
    {
        QFETCH(QString, subject);
        QFETCH(QString, organiser);
        QFETCH(bool, subjectCut);
        QFETCH(bool, organiserCut);
        ItemRecord row(recording(subject, organiser, true));
        auto* title = row.findChild<QLabel*>(QStringLiteral("label_title"));
        auto* master = row.findChild<QLabel*>(QStringLiteral("label_master"));
        for (QLabel* label : {title, master, row.findChild<QLabel*>(QStringLiteral("confuri")), row.findChild<QLabel*>(QStringLiteral("label_time"))})
            QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(row.findChild<QLabel*>(QStringLiteral("confuri"))->text(), QStringLiteral("98000001"));
        QCOMPARE(row.findChild<QLabel*>(QStringLiteral("label_time"))->text(), QStringLiteral("会议时间：2024-05-06 09:00"));

        // Checked in both directions: a text shortened without need fails as much as one left too
        // long.
        QCOMPARE(title->text() != subject, subjectCut);
        // The row is not shown here, so the texts are held to the constant widths.
        // organiserTakesTheRowsRoom checks the width after layout.
        QVERIFY(title->fontMetrics().horizontalAdvance(title->text()) <= ItemRecord::kTitleWidth);
        // Qt's elision writes U+2026 when the font has it and three dots otherwise, so either
        // ending is right.
        if (subjectCut)
            QVERIFY(title->text().endsWith(QChar(0x2026)) || title->text().endsWith(QStringLiteral("...")));
        QCOMPARE(shownTip(title->toolTip()), subject);

        const QString whole = QStringLiteral("创建人：") + organiser;
        QCOMPARE(master->text() != whole, organiserCut);
        QVERIFY(master->fontMetrics().horizontalAdvance(master->text()) <= ItemRecord::kOrganiserWidth);
        // The cut takes from the end of the name, and the caption in front of it stays whole.
        QVERIFY(master->text().startsWith(QStringLiteral("创建人：")));
        QCOMPARE(shownTip(master->toolTip()), organiser);
        // The label's own font is the one measured: a 16 px subject cut at 200 px.
        QCOMPARE(title->font().pixelSize(), 16);
    }

    // Laid out in a list row, the organiser line takes the row's free room in either language: whole when
    // it fits, else elided to the label it is drawn in.
    void organiserTakesTheRowsRoom_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("organiser");
        QTest::addColumn<bool>("cut");
        QTest::newRow("English") << "en" << "本地测试用户" << false;
        QTest::newRow("Chinese") << "cn" << "本地测试用户 Alexandra" << false;
        QTest::newRow("longer than the row") << "en" << QString(60, QChar(0x540D)) << true;
    }
    void organiserTakesTheRowsRoom()
    {
        QFETCH(QString, language);
        QFETCH(QString, organiser);
        QFETCH(bool, cut);
        // translateLanguage is global. It is set while the row and `whole` are built, so that both
        // use the same caption, and is put back before the first check: a failing check leaves the
        // test at once and would otherwise hand the language on to later tests.
        const QString before = translateLanguage;
        translateLanguage = language;
        ItemRecord row(recording(QStringLiteral("周会"), organiser, true));
        const QString whole = translateText(QStringLiteral("创建人：")) + organiser;
        translateLanguage = before;
        row.resize(650, 95);
        row.show();
        // The label gets its final width from the layout, once the row is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        auto* master = row.findChild<QLabel*>(QStringLiteral("label_master"));
        // The text is fitted again as the layout changes the label, so the check is repeated until
        // it holds or times out.
        QTRY_COMPARE(master->text() != whole, cut);
        // Measured against the label as laid out, not against kOrganiserWidth.
        QVERIFY(master->fontMetrics().horizontalAdvance(master->text()) <= master->contentsRect().width());
        if (cut)
            QVERIFY(master->text().endsWith(QChar(0x2026)));
    }

    void dateHeader()
    {
        RecordCloudItemDate header(QStringLiteral("2024-05-06"));
        QCOMPARE(header.text(), QStringLiteral("2024-05-06"));
        QVERIFY(header.minimumHeight() >= 30);
        // With round brackets this line would declare a function instead of making a header.
        RecordCloudItemDate empty{QString()};
        QCOMPARE(empty.text(), QString());
    }
};

// The macro makes the application object before the test object, which the widgets built in the
// tests need. The moc output is included after it because the Q_OBJECT class is defined in this
// source file.
QTEST_MAIN(TstRecordRows)
#include "tst_recordrows.moc"

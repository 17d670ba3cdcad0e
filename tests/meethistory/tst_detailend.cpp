/*
 * Fills one DetailEnd panel per test row from detail answers built in memory and checks what its
 * labels, lists and buttons then show or do. The helpers at the top make the JSON: meeting() gives
 * a base record with per-test overrides, people() the attendee list, and reply() wraps both into
 * the MeetingDetailReply that setData() takes. init() builds a new host widget and panel before
 * each row and cleanup() destroys them. The database opened in initTestCase(), the ConfigFile
 * setting and the ShownToUser record outlive a row, so tests that touch them restore them, clear
 * them or use keys of their own.
 */
#include "AppDataLocation.h"
#include "ConfigFile.h"
#include "Meet/DetailEnd.h"
#include "Meet/ItemWithBigIcon.h"
#include "ShownToUser.h"
#include "TestEnv.h"
#include "Tools/util/DbSource.h"
#include "Tools/util/TimeZone.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {
QJsonObject meeting(const QJsonObject& extra = {})
{
    QJsonObject m{{"meetingId", "M1"},       {"conferenceId", "97000001"}, {"subject", "设计评审"},
                  {"startTime", "2024-05-06 09:00"}, {"endTime", "2024-05-06 10:30"}, {"timeZoneID", "56"},
                  {"creatorName", "王晓明"}, {"confUUID", "uuid-1"}, {"participantCount", 12}};
    // insert() replaces a key that is already there, so an override wins over the base:
    // {"subject", "短"} changes the subject and leaves the other values as they are.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        m.insert(it.key(), it.value());
    return m;
}
QJsonArray people(int n)
{
    QJsonArray list;
    // Names are single letters counted from 'A', so people(4) gives A, B, C, D; they stay letters
    // up to n = 26.
    for (int i = 0; i < n; ++i)
        list.append(QJsonObject{{"name", QString(QChar('A' + i))}});
    return list;
}
// The attendee list and the record's participantCount are independent: by default three people are
// listed while the meeting counts 12. The attendees test relies on that gap.
QSharedPointer<MeetingDetailReply> reply(const QJsonObject& m, int attendees = 3)
{
    return QSharedPointer<MeetingDetailReply>::create(QJsonObject{{"meeting", m}, {"participantInfos", people(attendees)}});
}
} // namespace

// The ended-meeting detail panel, filled from detail answers.
class TstDetailEnd : public QObject
{
    Q_OBJECT
private:
    // Owns the panel through Qt's parent link. Resetting it deletes the panel too, and the
    // QPointer below then turns null.
    std::unique_ptr<QWidget> m_host;
    QPointer<DetailEnd> m_panel;

    // Finds a child by its object name and type. The callers use the result unchecked, so the name
    // has to exist in the panel with exactly a type that casts to T.
    template <class T> T* part(const char* name) const { return m_panel->findChild<T*>(QLatin1String(name)); }
    QString text(const char* name) const { return part<QLabel>(name)->text(); }
    // Asks for the widget's own hidden flag, not isVisible(), so the answer does not depend on
    // whether a parent is hidden.
    bool shown(const char* name) const { return !part<QWidget>(name)->isHidden(); }
    // Reads the texts from the row widgets set on the items, not from the items themselves; each
    // row has to carry an ItemWithBigIcon.
    QStringList rows(const char* list) const
    {
        QStringList texts;
        auto* widget = part<QListWidget>(list);
        for (int i = 0; i < widget->count(); ++i)
            texts << qobject_cast<ItemWithBigIcon*>(widget->itemWidget(widget->item(i)))->text();
        return texts;
    }

private slots:
    void initTestCase()
    {
        // The folder has to be there before the database file is opened in it. A failure in
        // initTestCase() makes Qt Test skip all the tests of the class.
        QDir().mkpath(appDataLocation());
        QVERIFY(DbSource::instance()->init(appDataLocation() + QStringLiteral("/meeting.db")));
    }

    void init()
    {
        m_host = std::make_unique<QWidget>();
        m_host->resize(900, 870);
        m_panel = new DetailEnd(m_host.get());
        // Puts the panel against the right edge of the host, which is 900 wide.
        m_panel->setGeometry(900 - DetailEnd::kWidth, 1, DetailEnd::kWidth, 870);
        // The host has to be shown, or the isVisible() checks in the tests could not become true.
        m_host->show();
        ShownToUser::clear();
    }

    void cleanup()
    {
        m_host.reset();
        ShownToUser::clear();
    }

    void timeLine_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("same day") << "2024-05-06 09:00" << "2024-05-06 10:30" << QStringList{"2024-05-06 09:00-10:30 Z"};
        QTest::newRow("across midnight") << "2024-05-06 23:00" << "2024-05-07 01:00"
                                         << QStringList{"2024-05-06 23:00 -", "2024-05-07 01:00 Z"};
        // Text that is no date still gives one line: the whole start, then the last five
        // characters of the end. "later-ish" leaves "r-ish", just as "2024-05-06 10:30" leaves
        // "10:30".
        QTest::newRow("unparsable") << "soon" << "later-ish" << QStringList{"soon-r-ish Z"};
    }
    void timeLine()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QStringList, lines);
        // First the line splitting alone, with "Z" as a plain marker for the zone text.
        QCOMPARE(DetailEnd::timeLines(start, end, QStringLiteral("Z")), lines);
        // On the panel, with the meeting's own zone.
        m_panel->setData(reply(meeting({{"startTime", start}, {"endTime", end}, {"timeZoneID", "26"}})), "uuid-1");
        const QString zone = TimeZone::gmtText(QStringLiteral("26"));
        // Guards the check below: if zone 26 read the same as the base record's 56, a panel that
        // ignored the meeting's zone would pass unnoticed.
        QVERIFY(zone != TimeZone::gmtText(QStringLiteral("56")));
        // Swaps the marker for the real zone text. Across midnight the first line is "2024-05-06
        // 23:00 -", which has no marker, so it is compared unchanged; the second label then has to
        // be shown.
        QCOMPARE(text("meet_startTime"), QString(lines.first()).replace(QStringLiteral(" Z"), QLatin1Char(' ') + zone));
        QCOMPARE(shown("meet_endTime"), lines.size() > 1);
    }

    // Under a page whose style sheet paints every widget white (as the meeting space's does), the header's
    // labels show the header's tint around their text.
    void headerLabelsShowItsTint()
    {
        m_host->setStyleSheet(QStringLiteral("background: #FFFFFF;"));
        m_panel->setData(reply(meeting()), "uuid-1");
        auto* banner = part<QWidget>("widgetTopBanner");
        QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
        QTRY_VERIFY(banner->isVisible());
        const QImage shot = banner->grab().toImage();
        for (const char* name : {"labelTitle", "meet_startTime"}) {
            // One pixel in from the label's corner, to hit its background rather than its text.
            const QPoint corner = part<QLabel>(name)->mapTo(banner, QPoint(1, 1));
            QCOMPARE(shot.pixelColor(corner), QColor(0xF2, 0xF5, 0xFA));
        }
    }

    void attendees_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("line");
        QTest::newRow("two") << 2 << "CN" << "A、B";
        QTest::newRow("three") << 3 << "CN" << "A、B、C";
        // The list is cut after three names once a fourth is there, and the number is the record's
        // participantCount, 12, not the four listed. Three listed people get no number although
        // the record also counts 12.
        QTest::newRow("four") << 4 << "CN" << "A、B、C等12人";
        // The language changes the separator only; the ending stays the same.
        QTest::newRow("four, English") << 4 << "US" << "A, B, C等12人";
    }
    void attendees()
    {
        QFETCH(int, count);
        QFETCH(QString, language);
        QFETCH(QString, line);
        ConfigFile::instance()->setValue(QStringLiteral("CN"), language);
        m_panel->setData(reply(meeting(), count), "uuid-1");
        // Put back before the comparison, because a failing QCOMPARE leaves the function at once
        // and the next rows would run in the wrong language.
        ConfigFile::instance()->setValue(QStringLiteral("CN"), QStringLiteral("CN"));
        QCOMPARE(text("labelHistoryNames"), line);
    }

    // What each kind of meeting shows, by the user's part in it and where it was held.
    void layout_data()
    {
        QTest::addColumn<QJsonObject>("extra");
        QTest::addColumn<bool>("faceToFace");
        QTest::addColumn<bool>("export_");
        QTest::addColumn<bool>("bookAgain");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("recordings");
        // Base for the rows with finished files. The second name holds markup characters, which
        // the row's text has to give back unchanged.
        const QJsonObject done{{"transmitDone", 1}, {"recordDone", 1},
                               {"records", QJsonArray{QJsonObject{{"index", 1}, {"fileName", "a.mp4"}}, QJsonObject{{"index", 2}, {"fileName", "b <i>.mp4"}},
                                                      QJsonObject{{"index", 3}, {"fileName", "c.mp4"}}}}};
        // Returns a copy of the base with the row's own keys added, so the rows do not affect each
        // other.
        auto with = [&done](const QJsonObject& more) {
            QJsonObject o = done;
            for (auto it = more.begin(); it != more.end(); ++it)
                o.insert(it.key(), it.value());
            return o;
        };
        const QStringList three{"a.mp4", "b <i>.mp4", "c.mp4"};
        QTest::newRow("type 0") << with({{"participantType", 0}}) << false << true << true << QStringList{"字幕记录"} << three;
        QTest::newRow("type 3") << with({{"participantType", 3}}) << false << false << false << QStringList{"字幕记录"} << three;
        QTest::newRow("type 4") << with({{"participantType", 4}}) << false << false << false << QStringList{} << QStringList{};
        QTest::newRow("type 5 face to face") << with({{"participantType", 5}, {"meetingFrom", "MAXHUB"}}) << true << false << false
                                             << QStringList{"字幕记录"} << QStringList{};
        // The three records are in this answer as well, yet no recordings are expected for a
        // face-to-face meeting.
        QTest::newRow("face to face") << with({{"meetingFrom", "MAXHUB"}}) << true << true << false << QStringList{"字幕记录"} << QStringList{};
        QTest::newRow("nothing yet") << QJsonObject{{"transmitDone", -1}, {"recordDone", -1}} << false << true << true << QStringList{} << QStringList{};
        // For both fields -1 hides the section and 1 lists the files. This row and the next swap 0
        // and 2 between the fields, so that both values are seen to give the "being made" line in
        // either section.
        QTest::newRow("being made") << QJsonObject{{"transmitDone", 0}, {"recordDone", 2}} << false << true << true
                                    << QStringList{"文件正在生成中…"} << QStringList{"云录制正在生成中…"};
        QTest::newRow("made, then more") << QJsonObject{{"transmitDone", 2}, {"recordDone", 0}} << false << true << true
                                         << QStringList{"文件正在生成中…"} << QStringList{"云录制正在生成中…"};
    }
    void layout()
    {
        QFETCH(QJsonObject, extra);
        QFETCH(bool, faceToFace);
        QFETCH(bool, export_);
        QFETCH(bool, bookAgain);
        QFETCH(QStringList, files);
        QFETCH(QStringList, recordings);
        m_panel->setData(reply(meeting(extra)), "uuid-1");
        QVERIFY(m_panel->isVisible());
        QCOMPARE(shown("pushButtonEndTop"), faceToFace);
        QCOMPARE(shown("pushButtonEnd"), !faceToFace);
        QCOMPARE(shown("labelFaceToFace"), faceToFace);
        QCOMPARE(shown("widget_meet_type"), faceToFace);
        QCOMPARE(shown("widget_num_parent"), !faceToFace);
        QCOMPARE(shown("widget_members"), !faceToFace);
        QCOMPARE(shown("widget_near"), !faceToFace);
        QCOMPARE(shown("pushButtonExport"), export_);
        // The button sits in a container that is shown or hidden with it, so the container is what
        // gets checked.
        QCOMPARE(m_panel->button()->parentWidget()->isVisible(), bookAgain);
        QCOMPARE(shown("widgetSmart"), !files.isEmpty());
        QCOMPARE(rows("listWidgetTop"), files);
        QCOMPARE(shown("widgetRecords"), !recordings.isEmpty());
        QCOMPARE(rows("listWidgetBottom"), recordings);
        if (recordings.size() == 3) {
            // Each row takes 48 pixels, so three need 144, and the section adds the height of its
            // title.
            QCOMPARE(part<QListWidget>("listWidgetBottom")->minimumHeight(), 3 * 48);
            QCOMPARE(part<QWidget>("widgetRecords")->minimumHeight(), 3 * 48 + part<QWidget>("widgetRecordTitle")->height());
            // Collapsing hides the list only; a new answer opens it again.
            part<QPushButton>("arrowUpRecord")->click();
            QVERIFY(!shown("listWidgetBottom"));
            QVERIFY(shown("widgetRecordTitle"));
            m_panel->setData(reply(meeting(extra)), "uuid-1");
            QVERIFY(shown("listWidgetBottom"));
        }
    }

    // A recording kept on this computer shows first; a vanished file tells its path.
    void localRecording()
    {
        const QString path = TestEnv::root() + QStringLiteral("/录像 一.mp4");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // Stored under a key of its own: the database is shared by all the tests, and a record
        // under "uuid-1" would turn up in theirs.
        DbSource::instance()->addLocalRecord(QStringLiteral("uuid-local"), QStringLiteral("M1"), path);
        m_panel->setData(reply(meeting({{"confUUID", "uuid-local"}, {"participantType", 4}})), "uuid-local");
        QCOMPARE(rows("listWidgetBottom"), QStringList{"本地录制"});
        // Removed only after the panel was filled, so the row exists and the click is what meets
        // the missing file.
        QVERIFY(QFile::remove(path));
        auto* list = part<QListWidget>("listWidgetBottom");
        // Item views take mouse events on their viewport, and visualItemRect() is in the
        // viewport's coordinates.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        QTRY_VERIFY(ShownToUser::toasts().contains(QStringLiteral("文件丢失：") + path));
        // The row stays in the list after the failed opening.
        QCOMPARE(list->count(), 1);
    }

    // Titles: a cut subject has the whole as tool tip; one that fits has none, also after a cut one.
    void subjectToolTip()
    {
        const QString longSubject = QStringLiteral("一个非常非常非常非常非常非常长的会议主题用来测试");
        m_panel->setData(reply(meeting({{"subject", longSubject}})), "uuid-1");
        QVERIFY(!part<QLabel>("labelTitle")->toolTip().isEmpty());
        QVERIFY(text("labelTitle") != longSubject);
        // The same panel is filled again, so a tool tip left over from the long subject would show
        // here.
        m_panel->setData(reply(meeting({{"subject", "短"}})), "uuid-1");
        QCOMPARE(text("labelTitle"), QStringLiteral("短"));
        QVERIFY(part<QLabel>("labelTitle")->toolTip().isEmpty());
    }

    // "再次预约" twice within 500 ms books once: a video meeting by its key, a seminar by its number.
    void bookAgain_data()
    {
        QTest::addColumn<bool>("seminar");
        QTest::addColumn<QString>("key");
        QTest::newRow("video meeting") << false << "uuid-1";
        // Both keys come from the base record: "uuid-1" is its confUUID, 97000001 its
        // conferenceId.
        QTest::newRow("seminar") << true << "97000001";
    }
    void bookAgain()
    {
        QFETCH(bool, seminar);
        QFETCH(QString, key);
        m_panel->setData(reply(meeting({{"webinar", seminar}})), "uuid-1");
        QSignalSpy routed(m_panel.data(), &DetailEnd::notify_tab_meetting_signal);
        // Both signals go out with no event loop run between them, so the second falls within the
        // 500 ms however slow the machine is.
        emit m_panel->signalBtnClicked();
        emit m_panel->signalBtnClicked();
        QCOMPARE(routed.count(), 1);
        QCOMPARE(routed.first(), (QVariantList{"MEET_BOOK", key, "设计评审"}));
        QVERIFY(!m_panel->isVisible());
        // The panel hides at once, but the button is enabled again only later, so this check waits
        // for it.
        QTRY_VERIFY(m_panel->button()->isEnabled());
    }

    void copyNumber_data()
    {
        QTest::addColumn<QJsonObject>("extra");
        QTest::addColumn<QString>("copied");
        QTest::newRow("number") << QJsonObject{} << "Tessaly：97000001";
        // With vmrFlag 1 the copied number is vmrConferenceId, although the record still has its
        // conferenceId.
        QTest::newRow("personal room") << QJsonObject{{"vmrFlag", 1}, {"vmrConferenceId", "9001000100"}} << "Tessaly：9001000100";
    }
    void copyNumber()
    {
        QFETCH(QJsonObject, extra);
        QFETCH(QString, copied);
        m_panel->setData(reply(meeting(extra)), "uuid-1");
        part<QPushButton>("pushButton_copy")->click();
        QCOMPARE(QApplication::clipboard()->text(), copied);
        QTRY_VERIFY(ShownToUser::toasts().contains(QStringLiteral("会议号已复制到剪切板")));
    }
};

int main(int argc, char** argv)
{
    // QTEST_MAIN would create the application first; this main is written out so that the
    // environment is prepared before QApplication exists.
    TestEnv::prepare();
    QApplication app(argc, argv);
    TstDetailEnd test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_detailend.moc"

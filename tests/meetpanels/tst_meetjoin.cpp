// The join-by-number panel on its own: number grouping, the recent-number history read from a meeting.db
// written by sqlite3 and cleared (checked with sqlite3), the hand-over with the media choice, keys, the
// guard, the button switch and deletion on close with DataCenter's join panel following it.
#include "AppDataLocation.h"
#include "Meet/ItemHistoryNum.h"
#include "PanelFixture.h"
#include "Tools/util/DbSource.h"
#include "Tools/widgets/DropEditMenu.h"
#include "Video/MeetJoin.h"
#include "Find.h"

#include <QFile>
#include <QListWidget>
#include <QPointer>

namespace {
// Holds what the join starter received last and how often it ran. init() assigns a fresh Join
// before each test, so calls == 1 means exactly one hand-over in the current test.
struct Join
{
    int calls = 0;
    QString number;
    bool microphoneOn = false;
    bool cameraOn = false;
    QWidget* panel = nullptr;
};
} // namespace

class TstMeetJoin : public QObject
{
    Q_OBJECT
private:
    PanelFixture fx;
    // The panel deletes itself some time after it is closed. The QPointer turns null at that
    // moment, which the tests use to watch the deletion and which keeps cleanup() from deleting
    // twice.
    QPointer<MeetJoin> panel;
    Join join;
    QString dbPath;

    DropEditor* field() { return PanelFixture::child<DropEditor>(panel, "joinDropEdit"); }
    QPushButton* button() { return PanelFixture::child<QPushButton>(panel, "pushButton"); }
    QCheckBox* box(const char* name) { return PanelFixture::child<QCheckBox>(panel, name); }
    DropEditMenu* menu() { return field()->dropMenu(); }

    // Gives the row widgets in list order, top row first. The pointers are borrowed from the list
    // widget, so the tests call this again after the panel has been shown anew.
    QList<ItemHistoryNum*> rows()
    {
        QList<ItemHistoryNum*> list;
        QListWidget* items = menu()->listWidget();
        for (int i = 0; i < items->count(); ++i)
            list << qobject_cast<ItemHistoryNum*>(items->itemWidget(items->item(i)));
        return list;
    }

    // Runs the sqlite3 program on the same database file, so the tests write and read the table
    // without going through the panel's own code. A failing command is only logged, and what it
    // printed is still returned. The trim takes off the line end, so a count arrives as "0" and
    // not "0\n".
    QString sqlite(const QString& sql)
    {
        QByteArray out, err;
        const int rc = TestEnv::runProgram(QStringLiteral("sqlite3"), {dbPath, sql}, &out, &err);
        if (rc != 0)
            qWarning() << err;
        return QString::fromUtf8(out).trimmed();
    }

    // Puts a new panel on the screen with a starter that records its arguments in join. The panel
    // lives on the heap because it deletes itself on close. The starter captures this test object,
    // and the panel is activated so that focus and key events reach it.
    void open()
    {
        panel = new MeetJoin();
        panel->setJoinStarter([this](const QString& number, bool mic, bool camera, QWidget* p) {
            ++join.calls;
            join.number = number;
            join.microphoneOn = mic;
            join.cameraOn = camera;
            join.panel = p;
        });
        panel->resetForm();
        panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        panel->activateWindow();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(fx.start());
        // SQLite creates a missing database file but not a missing directory, so the directory has
        // to exist before DbSource opens the file.
        QDir().mkpath(appDataLocation());
        dbPath = appDataLocation() + QStringLiteral("/meeting.db");
        QVERIFY(DbSource::instance()->init(dbPath));
    }

    void init()
    {
        join = Join();
        // The table is emptied before the panel opens, because the panel reads the history when it
        // is shown. This needs the path and the database set up in initTestCase().
        sqlite(QStringLiteral("DELETE FROM meeting_history;"));
        open();
    }

    void cleanup()
    {
        // Deleting a null pointer does nothing, so this also suits tests whose panel has already
        // gone. Clearing the recorded toasts lets the next test expect an empty list.
        delete panel.data();
        ShownToUser::clear();
    }

    void groupsTheNumberAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("digits");
        QTest::newRow("nine digits") << "123456789" << "123 456 789" << "123456789";
        QTest::newRow("ten digits") << "1234567890" << "123 456 7890" << "1234567890";
        QTest::newRow("eleven digits") << "12345678901" << "123 4567 8901" << "12345678901";
        QTest::newRow("twelve keep eleven") << "123456789012" << "123 4567 8901" << "12345678901";
        QTest::newRow("letters and hyphens") << "9a8-7b6 5-4c3" << "987 654 3" << "9876543";
        QTest::newRow("short") << "12" << "12" << "12";
        // Only ASCII digits reach the service: full-width and Arabic-Indic digits are dropped too.
        QTest::newRow("other digits") << QStringLiteral("12\uFF134\u06656") << "124 6" << "1246";
        QTest::newRow("nothing but letters") << "ab-cd" << "" << "";
    }

    void groupsTheNumberAsTyped()
    {
        QFETCH(QString, typed);
        PanelFixture::type(field()->lineEdit(), typed);
        // The line edit holds the grouped text with its spaces, while the field's own text() gives
        // the bare digits that are handed over.
        QTEST(field()->lineEdit()->text(), "shown");
        QTEST(field()->text(), "digits");
        // The button follows the digits and not the typed characters: "ab-cd" leaves no digit, so
        // it stays disabled.
        QCOMPARE(button()->isEnabled(), !field()->text().isEmpty());

        // Pasted text goes the same way.
        field()->clear();
        QVERIFY(!button()->isEnabled());
        // setText() does not emit textEdited, so this shows that the grouping does not hang on key
        // input alone.
        field()->lineEdit()->setText(typed);
        QTEST(field()->lineEdit()->text(), "shown");
    }

    void historyRowsComeNewestFirst()
    {
        // Written by sqlite3, not by the program: oldest first.
        sqlite(QStringLiteral("INSERT INTO meeting_history VALUES ('123456789', '早会');"
                              "INSERT INTO meeting_history VALUES ('98765432101', '<b>评审</b>');"
                              "INSERT INTO meeting_history VALUES ('5550001112', "
                              "'一个特别特别特别特别特别特别特别特别长的会议主题，放不下的那种，还要更长一些才行');"));
        // init() showed the panel while the table was still empty. Hiding and showing it makes it
        // load the three rows just written.
        panel->hide();
        panel->show();
        const QList<ItemHistoryNum*> list = rows();
        QCOMPARE(list.size(), 3);
        // The row inserted last stands on top. Its ten digits 5550001112 are grouped like typed
        // ones, as "555 000 1112".
        QCOMPARE(list[0]->number(), QStringLiteral("555 000 1112"));
        QCOMPARE(list[1]->number(), QStringLiteral("987 6543 2101"));
        QCOMPARE(list[2]->number(), QStringLiteral("123 456 789"));
        QCOMPARE(Find::child<QLabel>(list[1], QStringLiteral("labelTopic"))->text(), QStringLiteral("<b>评审</b>"));
        // text() returns the raw string whatever the format is, so the format needs its own check:
        // with automatic detection the label would show the topic in bold instead of its tags.
        QCOMPARE(Find::child<QLabel>(list[1], QStringLiteral("labelTopic"))->textFormat(), Qt::PlainText);
        QVERIFY(list[1]->toolTip().isEmpty());
        // A topic too long for the row ends in an ellipsis (U+2026) and appears in full in the
        // tool tip. The short topic in the row below gets no tool tip.
        QVERIFY(Find::child<QLabel>(list[0], QStringLiteral("labelTopic"))->text().endsWith(QChar(0x2026)));
        QVERIFY(list[0]->toolTip().contains(QStringLiteral("还要更长一些才行")));
        // The menu has not been opened, so isVisible() would be false here. isVisibleTo() asks
        // whether the button would show once the menu does.
        QVERIFY(Find::child<QPushButton>(menu(), QStringLiteral("pushButtonClearAll"))->isVisibleTo(menu()));
        QVERIFY(Find::child<QPushButton>(field(), QStringLiteral("pushButtonArrow"))->isVisibleTo(panel));

        // Choosing a row puts its digits into the field, grouped again, and allows the join.
        emit menu()->itemClicked(list[1]);
        QCOMPARE(field()->text(), QStringLiteral("98765432101"));
        QCOMPARE(field()->lineEdit()->text(), QStringLiteral("987 6543 2101"));
        QVERIFY(button()->isEnabled());

        // Each showing reads the table again.
        sqlite(QStringLiteral("DELETE FROM meeting_history WHERE meeting_id = '123456789';"));
        panel->hide();
        panel->show();
        QCOMPARE(rows().size(), 2);
    }

    void clearAllEmptiesTheTable()
    {
        sqlite(QStringLiteral("INSERT INTO meeting_history VALUES ('123456789', '早会');"
                              "INSERT INTO meeting_history VALUES ('222333444', '晚会');"));
        panel->hide();
        panel->show();
        QCOMPARE(rows().size(), 2);
        QTest::mouseClick(Find::child<QPushButton>(menu(), QStringLiteral("pushButtonClearAll")), Qt::LeftButton);
        // Counted by sqlite3 in the file itself, so the rows are gone from the table and not just
        // from the list.
        QCOMPARE(sqlite(QStringLiteral("SELECT count(*) FROM meeting_history;")), QStringLiteral("0"));
        QCOMPARE(menu()->listWidget()->count(), 0);
        // With no history left the arrow that belongs to the list disappears from the field.
        QVERIFY(!Find::child<QPushButton>(field(), QStringLiteral("pushButtonArrow"))->isVisibleTo(panel));
        panel->hide();
        panel->show();
        QCOMPARE(menu()->listWidget()->count(), 0);
        QVERIFY(Find::child<QPushButton>(menu(), QStringLiteral("pushButtonClearAll"))->isVisibleTo(menu()));
    }

    void joinHandsOverNumberAndMedia_data()
    {
        QTest::addColumn<bool>("microphone");
        QTest::addColumn<bool>("camera");
        QTest::addColumn<bool>("byReturn");
        // The four combinations of the two boxes are split between click and Return. The two mixed
        // rows would fail if microphone and camera were swapped on the way.
        QTest::newRow("both on, click") << true << true << false;
        QTest::newRow("microphone only, Return") << true << false << true;
        QTest::newRow("camera only, click") << false << true << false;
        QTest::newRow("both off, Return") << false << false << true;
    }

    void joinHandsOverNumberAndMedia()
    {
        QFETCH(bool, microphone);
        QFETCH(bool, camera);
        QFETCH(bool, byReturn);
        box("audio")->setChecked(microphone);
        box("camera")->setChecked(camera);
        PanelFixture::type(field()->lineEdit(), QStringLiteral("98765432101"));
        if (byReturn)
            QTest::keyClick(field()->lineEdit(), Qt::Key_Return);
        else
            QTest::mouseClick(button(), Qt::LeftButton);
        QCOMPARE(join.calls, 1);
        QCOMPARE(join.number, QStringLiteral("98765432101"));
        QCOMPARE(join.microphoneOn, microphone);
        QCOMPARE(join.cameraOn, camera);
        QCOMPARE(join.panel, panel.data());
        // A started join disables the whole panel.
        QVERIFY(!panel->isEnabled());
        // A second click within the guard and Return on the disabled panel start nothing more.
        button()->click();
        QTest::keyClick(panel, Qt::Key_Return);
        QCOMPARE(join.calls, 1);
    }

    void returnWithoutANumberDoesNothing()
    {
        QVERIFY(!button()->isEnabled());
        QTest::keyClick(field()->lineEdit(), Qt::Key_Return);
        QTest::keyClick(panel, Qt::Key_Enter);
        QCOMPARE(join.calls, 0);
        // Return on the empty field is ignored silently. The hint toast belongs to a click on an
        // enabled button, as in the next test.
        QVERIFY(ShownToUser::toasts().isEmpty());
    }

    void switchOnWithEmptyFieldAsksForANumber()
    {
        emit DataCenter::instance()->enterMeetingBtnEnable(false);
        QVERIFY(!button()->isEnabled());
        QVERIFY(button()->styleSheet().contains(QStringLiteral("background: #D3D3D3;")));
        // The signal enables the button without regard to the field, which is still empty here.
        // The click therefore has to check the number itself.
        emit DataCenter::instance()->enterMeetingBtnEnable(true);
        QVERIFY(button()->isEnabled());
        QVERIFY(button()->styleSheet().contains(QStringLiteral("background: #0894F7;")));
        QTest::mouseClick(button(), Qt::LeftButton);
        QCOMPARE(join.calls, 0);
        QCOMPARE(ShownToUser::toasts(), QStringList{QStringLiteral("请输入会议号")});
        // A refused click leaves the panel usable and puts the focus where the number is to be
        // typed.
        QVERIFY(panel->isEnabled());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(field()->lineEdit()));
    }

    void resetReadsTheSettingsAndNeverWritesThem()
    {
        // Despite the key's name, "true" here leaves the microphone box ticked. The "0" for the
        // camera leaves its box unticked.
        PanelFixture::setSetting(QStringLiteral("Meeting/enterMeet_stopAudio"), QStringLiteral("true"));
        PanelFixture::setSetting(QStringLiteral("Meeting/enterMeet_openCamera"), QStringLiteral("0"));
        PanelFixture::type(field()->lineEdit(), QStringLiteral("123"));
        panel->resetForm();
        QVERIFY(box("audio")->isChecked());
        QVERIFY(!box("camera")->isChecked());
        QVERIFY(field()->text().isEmpty());
        QVERIFY(!button()->isEnabled());
        QFile file(PanelFixture::settingsPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The reference is read after resetForm(), so the comparison covers the two box changes
        // that follow.
        const QByteArray before = file.readAll();
        file.close();
        box("audio")->setChecked(false);
        box("camera")->setChecked(true);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        QCOMPARE(panel->windowTitle(), QStringLiteral("加入会议"));
    }

    void escapeClosesAndDeletes()
    {
        DataCenter::instance()->joinPanel = panel.data();
        QTest::keyClick(panel, Qt::Key_Escape);
        // Let go at close, before the deletion.
        QVERIFY(!panel.isNull());
        QVERIFY(!panel->isVisible());
        QVERIFY(DataCenter::instance()->joinPanel.isNull());
        // The deletion happens later in the event loop, so the pointer is polled while events run.
        QTRY_VERIFY(panel.isNull());

        // Another panel in DataCenter's place stays there when this one closes.
        open();
        auto other = std::make_unique<QWidget>();
        DataCenter::instance()->joinPanel = other.get();
        panel->close();
        QTRY_VERIFY(panel.isNull());
        // A closing panel may clear the shared pointer only if it points to itself. Otherwise it
        // would cut off a newer panel.
        QCOMPARE(DataCenter::instance()->joinPanel.data(), other.get());
        DataCenter::instance()->joinPanel = nullptr;
        open();
    }

    void logoutOnlyHides()
    {
        emit DataCenter::instance()->logoutClosePopWindow();
        QVERIFY(!panel.isNull());
        QVERIFY(!panel->isVisible());
    }
};

QTEST_MAIN(TstMeetJoin)
#include "tst_meetjoin.moc"

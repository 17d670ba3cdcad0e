// The meeting space: tab switching, which list page exists, what each switch does to the history page
// (its first tab, its load, its detail pages), the right-hand margins and title per tab, the recordings
// page's reload, and the painted top line.
#include "Main/MainRoomPage.h"
#include "Meet/DetailEnd.h"
#include "Meet/MeetCollect.h"
#include "Meet/MeetHistory.h"
#include "Record/RecordCloud.h"

#include "TestEnv.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

namespace {
QPushButton* button(MainRoomPage& page, const char* name) { return page.findChild<QPushButton*>(name); }
QLabel* title(MainRoomPage& page) { return page.findChild<QLabel*>("labelRightTitle"); }
QStackedWidget* stack(MainRoomPage& page) { return page.findChild<QStackedWidget*>("stackedWidget"); }
QMargins rightMargins(MainRoomPage& page)
{
    return page.findChild<QWidget*>("widgetRightBottom")->layout()->contentsMargins();
}
void click(MainRoomPage& page, const char* name) { QTest::mouseClick(button(page, name), Qt::LeftButton); }

// Loads of the history's list so far: each starts a new generation of its pager.
int loads(MeetHistory* history) { return history->pager().generation(); }

// The history page as a user may leave it: on another tab than the first, with the detail of an ended
// meeting open on both the history and the favourites page.
void leaveOnOtherTab(MeetHistory* history)
{
    history->tabButton(MeetHistory::FaceToFaceTab)->click();
    QCOMPARE(history->tabMode(), int(MeetHistory::FaceToFaceTab));
    history->detailPage()->show();
    history->collectPage()->detailPanel()->show();
}

// The history page on its first tab, only that one checked.
bool onFirstTab(MeetHistory* history)
{
    return history->tabMode() == MeetHistory::VideoTab && history->tabButton(MeetHistory::VideoTab)->isChecked()
           && !history->tabButton(MeetHistory::FaceToFaceTab)->isChecked() && !history->tabButton(MeetHistory::CollectTab)->isChecked();
}

bool detailsHidden(MeetHistory* history)
{
    return history->detailPage()->isHidden() && history->collectPage()->detailPanel()->isHidden();
}
}

class TstMainRoomPage : public QObject
{
    Q_OBJECT
private slots:
    void constructionLoadsHistoryOnce()
    {
        MainRoomPage page;
        MeetHistory* history = page.historyPage();
        QVERIFY(history);
        QCOMPARE(loads(history), 1);
        QVERIFY(onFirstTab(history));
        QVERIFY(detailsHidden(history));
        QVERIFY(page.isAncestorOf(page.historyPage()));
        QCOMPARE(stack(page)->currentWidget(), page.historyPage());
        QCOMPARE(stack(page)->indexOf(page.historyPage()), 0);
        QVERIFY(!page.recordPage());
        QVERIFY(button(page, "btnHistory")->isChecked());
        QVERIFY(!button(page, "btnMyRecord")->isChecked());
        QVERIFY(title(page)->isHidden());
        QCOMPARE(rightMargins(page), QMargins(24, 0, 24, 24));
        QCOMPARE(page.size(), QSize(649, 425));
        QCOMPARE(button(page, "btnHistory")->cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(button(page, "btnMyRecord")->autoExclusive());

        // The first selection after construction leaves the history as it is; later ones go back to its
        // first tab and load it again.
        leaveOnOtherTab(history);
        int before = loads(history);
        page.refreshOnShow();
        QCOMPARE(loads(history), before);
        QCOMPARE(history->tabMode(), int(MeetHistory::FaceToFaceTab));
        page.refreshOnShow();
        QCOMPARE(loads(history), before + 1);
        QVERIFY(onFirstTab(history));
        leaveOnOtherTab(history);
        before = loads(history);
        page.refreshOnShow();
        QCOMPARE(loads(history), before + 1);
        QVERIFY(onFirstTab(history));
    }

    // Each step: the button clicked (or "show" for the home page's selection), what it does to the
    // history page left on another tab with its details open ("none"; "hide" its details; "load": its
    // first tab, one load and its details hidden), the tab shown afterwards, whether a new recordings
    // page was built, the margins and the title.
    void tabs_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("effects");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QList<bool>>("newRecordPage");

        QTest::newRow("recordings twice refresh the same page")
            << QStringList{"btnMyRecord", "btnMyRecord"} << QStringList{"hide", "hide"}
            << QStringList{"record", "record"} << QList<bool>{true, false};
        QTest::newRow("history then recordings builds a new page")
            << QStringList{"btnMyRecord", "btnHistory", "btnMyRecord"} << QStringList{"hide", "load", "hide"}
            << QStringList{"record", "history", "record"} << QList<bool>{true, false, true};
        QTest::newRow("history while chosen resets and reloads")
            << QStringList{"btnHistory", "btnHistory"} << QStringList{"load", "load"}
            << QStringList{"history", "history"} << QList<bool>{false, false};
        QTest::newRow("showing the space from recordings goes back to history")
            << QStringList{"show", "btnMyRecord", "show"} << QStringList{"none", "hide", "load"}
            << QStringList{"history", "record", "history"} << QList<bool>{false, true, false};
    }

    void tabs()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, effects);
        QFETCH(QStringList, shown);
        QFETCH(QList<bool>, newRecordPage);

        MainRoomPage page;
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QPointer<MeetHistory> history = page.historyPage();
        QPointer<RecordCloud> lastRecord;
        int lastGeneration = 0;
        for (int i = 0; i < steps.size(); ++i) {
            leaveOnOtherTab(history);
            const int before = loads(history);
            if (steps[i] == "show")
                page.refreshOnShow();
            else
                click(page, steps[i].toLatin1().constData());
            QCOMPARE(loads(history), before + (effects[i] == "load" ? 1 : 0));
            QCOMPARE(onFirstTab(history), effects[i] == "load");
            QCOMPARE(detailsHidden(history), effects[i] != "none");
            // The history page is made once and kept.
            QCOMPARE(page.historyPage(), history.data());
            if (shown[i] == "history") {
                QCOMPARE(stack(page)->currentWidget(), page.historyPage());
                QVERIFY(!page.recordPage());
                QVERIFY(button(page, "btnHistory")->isChecked());
                QVERIFY(!button(page, "btnMyRecord")->isChecked());
                QVERIFY(title(page)->isHidden());
                QCOMPARE(title(page)->text(), button(page, "btnHistory")->text());
                QCOMPARE(rightMargins(page), QMargins(24, 0, 24, 24));
                // The dropped recordings page is really gone.
                QVERIFY(!lastRecord);
            } else {
                QVERIFY(page.recordPage());
                QCOMPARE(stack(page)->currentWidget(), page.recordPage());
                QCOMPARE(stack(page)->indexOf(page.recordPage()), 1);
                QCOMPARE(page.recordPage()->parent(), stack(page));
                QVERIFY(button(page, "btnMyRecord")->isChecked());
                QVERIFY(!button(page, "btnHistory")->isChecked());
                QVERIFY(title(page)->isVisible());
                QCOMPARE(title(page)->text(), QStringLiteral("我的录像"));
                QCOMPARE(rightMargins(page), QMargins(0, 0, 0, 24));
                QCOMPARE(page.recordPage() != lastRecord.data(), newRecordPage[i]);
                // Each choice of the tab reloads the page: a new load from page 1.
                const ListPager& pager = page.recordPage()->pager();
                QCOMPARE(pager.generation(), newRecordPage[i] ? 1 : lastGeneration + 1);
                QCOMPARE(pager.page(), 1);
                lastGeneration = pager.generation();
                lastRecord = page.recordPage();
            }
            QCOMPARE(stack(page)->count(), shown[i] == "history" ? 1 : 2);
        }
    }

    // Any other tab changes nothing but still hides the history's detail pages.
    void otherTabOnlyHidesDetail_data()
    {
        QTest::addColumn<int>("tab");
        QTest::newRow("-1") << -1;
        QTest::newRow("2") << 2;
    }
    void otherTabOnlyHidesDetail()
    {
        QFETCH(int, tab);
        MainRoomPage page;
        // A detail page is only open on a page that shows.
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.switchTab(1);
        RecordCloud* record = page.recordPage();
        MeetHistory* history = page.historyPage();
        leaveOnOtherTab(history);
        const int before = loads(history);
        page.switchTab(tab);
        QVERIFY(detailsHidden(history));
        QCOMPARE(loads(history), before);
        QCOMPARE(history->tabMode(), int(MeetHistory::FaceToFaceTab));
        QCOMPARE(page.recordPage(), record);
        QCOMPARE(stack(page)->currentWidget(), record);
        QCOMPARE(rightMargins(page), QMargins(0, 0, 0, 24));
    }

    void topLineIsPainted()
    {
        MainRoomPage page;
        page.resize(300, 200);
        const QImage image = page.grab().toImage();
        for (int x : {0, 1, 150, 298, 299})
            QCOMPARE(QColor(image.pixel(x, 0)), QColor(227, 229, 236));
        // The layout's one-pixel top margin keeps the children below the line.
        for (QWidget* child : page.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            QVERIFY2(!child->isVisible() || child->geometry().top() >= 1, qPrintable(child->objectName()));
        QVERIFY(QColor(image.pixel(150, 1)) != QColor(227, 229, 236));
    }
};

QTEST_MAIN(TstMainRoomPage)
#include "tst_mainroompage.moc"

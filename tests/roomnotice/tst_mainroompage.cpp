// The meeting space: tab switching, which list page exists, the calls made on them and in which order,
// the right-hand margins and title per tab, the recordings page's reload, and the painted top line.
#include "Main/MainRoomPage.h"
#include "Meet/MeetHistory.h"
#include "platform/bridge/StandInCalls.h"
#include "Record/RecordCloud.h"

#include "TestEnv.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

namespace {
const QString kReset = QStringLiteral("MeetHistory::resetTabs");
const QString kInit = QStringLiteral("MeetHistory::initData(false)");
const QString kHide = QStringLiteral("MeetHistory::hideDetail");

QPushButton* button(MainRoomPage& page, const char* name) { return page.findChild<QPushButton*>(name); }
QLabel* title(MainRoomPage& page) { return page.findChild<QLabel*>("labelRightTitle"); }
QStackedWidget* stack(MainRoomPage& page) { return page.findChild<QStackedWidget*>("stackedWidget"); }
QMargins rightMargins(MainRoomPage& page)
{
    return page.findChild<QWidget*>("widgetRightBottom")->layout()->contentsMargins();
}
void click(MainRoomPage& page, const char* name) { QTest::mouseClick(button(page, name), Qt::LeftButton); }
}

class TstMainRoomPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { StandInCalls::setRecording(true); }
    void init() { StandInCalls::clear(); }

    void constructionLoadsHistoryOnce()
    {
        MainRoomPage page;
        QCOMPARE(StandInCalls::calls(), QStringList({kReset, kInit, kHide}));
        QVERIFY(page.historyPage());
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

        // The first selection after construction does not load the history again; later ones do.
        StandInCalls::clear();
        page.refreshOnShow();
        QCOMPARE(StandInCalls::calls(), QStringList());
        page.refreshOnShow();
        QCOMPARE(StandInCalls::calls(), QStringList({kReset, kInit}));
        page.refreshOnShow();
        QCOMPARE(StandInCalls::calls(), QStringList({kReset, kInit, kReset, kInit}));
    }

    // Each step: the button clicked (or "show" for the home page's selection), the calls it makes, the
    // tab shown afterwards, whether a new recordings page was built, the margins and the title.
    void tabs_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<QStringList>>("calls");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QList<bool>>("newRecordPage");

        const QStringList hist = {kReset, kInit, kHide};
        const QStringList rec = {kHide};
        QTest::newRow("recordings twice refresh the same page")
            << QStringList{"btnMyRecord", "btnMyRecord"} << QList<QStringList>{rec, rec}
            << QStringList{"record", "record"} << QList<bool>{true, false};
        QTest::newRow("history then recordings builds a new page")
            << QStringList{"btnMyRecord", "btnHistory", "btnMyRecord"} << QList<QStringList>{rec, hist, rec}
            << QStringList{"record", "history", "record"} << QList<bool>{true, false, true};
        QTest::newRow("history while chosen resets and reloads")
            << QStringList{"btnHistory", "btnHistory"} << QList<QStringList>{hist, hist}
            << QStringList{"history", "history"} << QList<bool>{false, false};
        QTest::newRow("showing the space from recordings goes back to history")
            << QStringList{"show", "btnMyRecord", "show"}
            << QList<QStringList>{{}, rec, QStringList{kReset} + hist} << QStringList{"history", "record", "history"}
            << QList<bool>{false, true, false};
    }

    void tabs()
    {
        QFETCH(QStringList, steps);
        QFETCH(QList<QStringList>, calls);
        QFETCH(QStringList, shown);
        QFETCH(QList<bool>, newRecordPage);

        MainRoomPage page;
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QPointer<MeetHistory> history = page.historyPage();
        QPointer<RecordCloud> lastRecord;
        int lastGeneration = 0;
        for (int i = 0; i < steps.size(); ++i) {
            StandInCalls::clear();
            if (steps[i] == "show")
                page.refreshOnShow();
            else
                click(page, steps[i].toLatin1().constData());
            QCOMPARE(StandInCalls::calls(), calls[i]);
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

    // Any other tab changes nothing but still hides the history's detail page, as the last call.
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
        page.switchTab(1);
        RecordCloud* record = page.recordPage();
        StandInCalls::clear();
        page.switchTab(tab);
        QCOMPARE(StandInCalls::calls(), QStringList({kHide}));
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

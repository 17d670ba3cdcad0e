// The lazy user list over a fake paging source: when pages are requested, that one is in flight at a
// time, that paging ends at the total or at a page that adds nothing, which rows show, and that the
// pool of row widgets stays small.
#include "Model/UserDataSrcBase.h"
#include "Meet/UserListView.h"

#include "TestEnv.h"
#include "WheelEvents.h"

#include <QLabel>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QVector>

namespace {
// With 8 visible rows of 56 px the default viewport is 448 px high.
constexpr int RowHeight = 56;
constexpr int VisibleRows = 8;

// Pages arrive only when the test delivers them, as a server's answers would.
class FakeSource : public UserDataSrcBase
{
public:
    explicit FakeSource(int total) : m_total(total) {}

    // Asking for a page is merely counted. Rows appear when the test calls deliver(), so a test
    // can look at the view while a request is still open.
    void fetch() override { ++fetches; }
    int total() const override { return m_total; }
    // This is the number of rows loaded so far, while total() is how many the list will have in
    // the end. Paging lives on the gap between the two.
    int size() const override { return m_rows.size(); }
    ParticipantInfoRecord item(int row) const override
    {
        // A row that is not loaded gives a default record with no account id set, instead of
        // failing.
        return row >= 0 && row < m_rows.size() ? m_rows.at(row) : ParticipantInfoRecord();
    }

    // Adds rows without telling the view. The set holds row numbers counted from the start of the
    // list, not from the start of this page.
    void append(int count, const QSet<int>& withoutAccount = {})
    {
        // The total caps a page: with 80 of 100 rows loaded, a page of 40 adds 20.
        for (int i = 0; i < count && m_rows.size() < m_total; ++i) {
            const int row = m_rows.size();
            ParticipantInfoRecord record;
            if (!withoutAccount.contains(row))
                record.accountId = QStringLiteral("user%1").arg(row);
            m_rows.append(record);
        }
    }
    // The rows go in before the signal, because the view reads the source again while handling it.
    // deliver(0) reports success without any new row.
    void deliver(int count, const QSet<int>& withoutAccount = {})
    {
        append(count, withoutAccount);
        emit fetch_more_end(true);
    }
    // Reports the end of a request as failed and leaves the rows as they were.
    void fail() { emit fetch_more_end(false); }
    // Rows already loaded are not cut off here, so a test that shrinks the list also clears and
    // refills them.
    void setTotal(int total) { m_total = total; }
    void clearRows() { m_rows.clear(); }

    int fetches = 0;

private:
    int m_total;
    QVector<ParticipantInfoRecord> m_rows;
};

class TestListView : public UserListView
{
public:
    explicit TestListView(int rowHeight = RowHeight) : m_rowHeight(rowHeight)
    {
        // Without a frame the viewport is as high as the view, which showView() relies on to fit
        // an exact number of rows.
        setFrameShape(QFrame::NoFrame);
    }

    int fills = 0;

protected:
    // The view takes its row height from the size given here, and asks for further widgets as its
    // pool grows.
    QWidget* createRowWidget() override
    {
        auto* row = new QLabel;
        row->resize(300, m_rowHeight);
        return row;
    }
    void setRowData(QWidget* row, int, ParticipantInfoRecord record) override
    {
        // The cast holds because the row widgets come from createRowWidget() above, which makes
        // labels. The text is the account id, which shownRows() reads back.
        static_cast<QLabel*>(row)->setText(record.accountId);
        // Counting the fills lets a test see how many rows one signal redrew.
        ++fills;
    }

private:
    int m_rowHeight;
};

// A view whose viewport holds exactly `rows` rows.
void showView(TestListView& view, int rows = VisibleRows, int rowHeight = RowHeight)
{
    view.resize(320, rows * rowHeight);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The tests reckon in whole rows, so a viewport even slightly higher or lower would shift
    // their numbers.
    QCOMPARE(view.viewport()->height(), rows * rowHeight);
}

// The scroll bar counts rows and not pixels: a value of 24 puts row 24 at the top.
void scrollTop(UserListView& view, int row) { view.verticalScrollBar()->setValue(row); }

// The texts the visible slots show, or "-" for a hidden slot.
QStringList shownRows(UserListView& view, int count = VisibleRows)
{
    QStringList shown;
    for (int i = 0; i < count; ++i) {
        // The index is a slot on the screen, with 0 at the top, and not a row of the list.
        // qobject_cast gives null for a missing widget, which then reads as hidden.
        auto* row = qobject_cast<QLabel*>(view.rowWidget(i));
        shown << (row && row->isVisible() ? row->text() : QStringLiteral("-"));
    }
    return shown;
}

QStringList blanks(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QStringLiteral("-");
    return list;
}

// Builds the same names that FakeSource::append() gives its rows, so users(60, 8) stands for rows
// 60 to 67.
QStringList users(int first, int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QStringLiteral("user%1").arg(first + i);
    return list;
}

}

// A typical test attaches the source, shows the view, which opens the first request, and then
// answers it with deliver(). Spies created after that step see just the signals of the step under
// test.
class TstUserListView : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::prepare(); }

    void emptyList()
    {
        FakeSource source(0);
        TestListView view;
        QSignalSpy empty(&view, &UserListView::dataEmpty);
        view.setDataSource(&source);
        // An empty total is announced as soon as the source is attached, before the view is shown.
        QCOMPARE(empty.count(), 1);
        QCOMPARE(empty.first().first().toBool(), true);
        showView(view);
        // The wheel goes to the overlay, the layer that holds the row widgets.
        sendWheel(view.overlay(), -120);
        emit source.refresh_visible_row();
        // With a total of 0 there is nothing to ask for, whatever the show, the wheel or the
        // refresh triggers.
        QCOMPARE(source.fetches, 0);
        QCOMPARE(shownRows(view), blanks(VisibleRows));
        // The row height is known even though no row has any data.
        QCOMPARE(view.rowHeight(), RowHeight);
        QVERIFY(view.loadingWidget());
        QVERIFY(view.loadingWidget()->isHidden());
    }

    void firstPageAndOneFetchInFlight()
    {
        FakeSource source(100);
        TestListView view;
        QSignalSpy loading(&view, &UserListView::dataLoading);
        view.setDataSource(&source);
        showView(view);
        // The top row is missing: one page is asked for, and only one while it is on its way.
        QCOMPARE(source.fetches, 1);
        QVERIFY(view.listModel()->isFetching());
        scrollTop(view, 3);
        // Two scrolls and a resize all find missing rows again, yet the open request must hold
        // back a second one.
        scrollTop(view, 0);
        view.resize(330, VisibleRows * RowHeight);
        QCOMPARE(source.fetches, 1);
        QCOMPARE(shownRows(view), blanks(VisibleRows));

        // Forgets the signals from showing and scrolling, so that the count below belongs to the
        // delivery alone.
        loading.clear();
        source.deliver(40);
        QVERIFY(!view.listModel()->isFetching());
        QCOMPARE(shownRows(view), users(0, VisibleRows));
        QCOMPARE(loading.count(), 1);
        QCOMPARE(loading.first().first().toBool(), false);
        // The model has a row for each of the 100 users and not just the 40 loaded ones, so the
        // bar can reach rows that are still to come.
        QCOMPARE(view.model()->rowCount(), 100);
    }

    void nextPageWhenLoadedRowsRunOut_data()
    {
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("fetches");
        // 40 of 100 loaded, 8 rows visible: the bottom row 32 leaves 8 loaded rows after it, one screen.
        QTest::newRow("bottom row 31") << 24 << 1;
        // One row further down, rows 33 to 39 remain below the bottom row. That is 7, less than a
        // screen, and the second page is requested before the user runs out of rows.
        QTest::newRow("bottom row 32") << 25 << 2;
        // Here the last loaded row is at the bottom: everything in view is present, but nothing is
        // left below it.
        QTest::newRow("bottom row 39") << 32 << 2;
    }
    void nextPageWhenLoadedRowsRunOut()
    {
        QFETCH(int, top);
        QFETCH(int, fetches);
        FakeSource source(100);
        TestListView view;
        view.setDataSource(&source);
        showView(view);
        source.deliver(40);
        // The first page must not trigger the next by itself: rows 0 to 7 are in view and 32
        // loaded rows follow them.
        QCOMPARE(source.fetches, 1);
        QSignalSpy loading(&view, &UserListView::dataLoading);
        scrollTop(view, top);
        QCOMPARE(view.topRow(), top);
        QCOMPARE(source.fetches, fetches);
        if (fetches == 2) {
            // A scroll that asks announces the loading and its start.
            QCOMPARE(loading.count(), 2);
            QCOMPARE(loading.at(0).first().toBool(), true);
            QCOMPARE(loading.at(1).first().toBool(), false);
        } else {
            QCOMPARE(shownRows(view), users(top, VisibleRows));
        }
    }

    void missingRowsInViewFetchSilently()
    {
        FakeSource source(100);
        TestListView view;
        view.setDataSource(&source);
        showView(view);
        source.deliver(40);
        scrollTop(view, 60); // nothing loaded there: a page is asked for
        QCOMPARE(source.fetches, 2);
        QSignalSpy loading(&view, &UserListView::dataLoading);
        // The page raises the loaded rows to 60, so the top row 60 is still missing. The view asks
        // again by itself, without a scroll and without announcing a loading state.
        source.deliver(20); // rows 40-59: rows 60-67 are still missing
        QCOMPARE(source.fetches, 3);
        QCOMPARE(loading.count(), 0);
        // Now 80 rows are loaded. Rows 60 to 67 can be shown and 12 more follow them, so the
        // requests end here and the loading state is closed once.
        source.deliver(20);
        QCOMPARE(source.fetches, 3);
        QCOMPARE(shownRows(view), users(60, VisibleRows));
        QCOMPARE(loading.count(), 1);
        QCOMPARE(loading.first().first().toBool(), false);
    }

    void pagingStopsAtTheTotal()
    {
        FakeSource source(100);
        TestListView view;
        view.setDataSource(&source);
        showView(view);
        while (source.size() < source.total()) {
            const int before = source.fetches;
            source.deliver(40);
            // Scrolling to the first row not yet loaded forces the next request: row 40, then row
            // 80. After the third page the position is limited to 92, the last top row that fills
            // the screen.
            scrollTop(view, qMin(source.size(), source.total() - VisibleRows));
            // One round may open at most one request.
            QVERIFY(source.fetches <= before + 1);
        }
        // Pages of 40, 40 and 20 rows make up the 100.
        QCOMPARE(source.fetches, 3);
        // The walk goes over the whole list with all rows loaded, and neither it nor the refresh
        // may ask for more.
        for (int top = 0; top <= 92; top += 4)
            scrollTop(view, top);
        emit source.refresh_visible_row();
        QCOMPARE(source.fetches, 3);
        QVERIFY(!view.listModel()->canFetchMore(QModelIndex()));
        QCOMPARE(shownRows(view), users(92, VisibleRows));
    }

    void pageThatAddsNothingEndsPaging()
    {
        FakeSource source(100);
        TestListView view;
        view.setDataSource(&source);
        showView(view);
        source.deliver(40);
        // Row 60 lies beyond the 40 loaded rows, so this opens the second request, which is then
        // answered with nothing.
        scrollTop(view, 60);
        QCOMPARE(source.fetches, 2);
        QSignalSpy loading(&view, &UserListView::dataLoading);
        // The source says it appended a page but has no new rows: asking again would loop forever.
        source.deliver(0);
        QCOMPARE(source.fetches, 2);
        QVERIFY(view.listModel()->isStalled());
        QCOMPARE(loading.count(), 1);
        QCOMPARE(loading.first().first().toBool(), false);
        // None of these positions, nor the resize after them, may open a request while the model
        // is stalled, although rows are missing in all of them.
        for (int top = 50; top <= 92; ++top)
            scrollTop(view, top);
        view.resize(320, 5 * RowHeight);
        QCOMPARE(source.fetches, 2);
        // Nothing can be fetched: no loading state is announced.
        QCOMPARE(loading.count(), 1);
        QCOMPARE(shownRows(view), blanks(VisibleRows));

        // New content from the source lets paging start again.
        emit source.reset_all();
        // The reset goes back to the top and clears the stall. The source still has its 40 rows,
        // so it takes the scroll to row 40, the first missing one, to need a page.
        QCOMPARE(view.topRow(), 0);
        QVERIFY(!view.listModel()->isStalled());
        scrollTop(view, 40);
        QCOMPARE(source.fetches, 3);
    }

    void failedPageIsAskedForAgainOnTheNextScroll()
    {
        FakeSource source(100);
        TestListView view;
        view.setDataSource(&source);
        showView(view);
        QCOMPARE(source.fetches, 1);
        QSignalSpy loading(&view, &UserListView::dataLoading);
        source.fail();
        QCOMPARE(loading.count(), 1);
        QCOMPARE(loading.first().first().toBool(), false);
        // A failure is not retried at once, which could repeat without end while the source keeps
        // failing. It does not stall the model either, so the next scroll is free to ask.
        QCOMPARE(source.fetches, 1);
        QVERIFY(!view.listModel()->isStalled());
        scrollTop(view, 1);
        QCOMPARE(source.fetches, 2);
    }

    void recordsWithoutAccountStayBlank()
    {
        FakeSource source(10);
        TestListView view;
        view.setDataSource(&source);
        showView(view);
        QCOMPARE(source.fetches, 1);
        QSignalSpy loading(&view, &UserListView::dataLoading);
        // Every row loaded, but row 0 (the top row) has no account id: it stays blank, and the end of the
        // last page still refreshes and ends the loading state without asking again.
        source.deliver(10, {0, 3});
        // Whether a row is loaded must be judged by the size of the source and not by its account
        // id; otherwise the blank top row would look missing and be requested again.
        QCOMPARE(source.fetches, 1);
        QStringList expected = users(0, VisibleRows);
        expected[0] = QStringLiteral("-");
        expected[3] = QStringLiteral("-");
        QCOMPARE(shownRows(view), expected);
        QCOMPARE(loading.count(), 1);
        QCOMPARE(loading.first().first().toBool(), false);
        // Top row 2 is the last position possible, as 10 rows less 8 visible ones leave 2.
        scrollTop(view, 2);
        QCOMPARE(source.fetches, 1);
    }

    void rowsBeyondTheLastAreHidden()
    {
        FakeSource source(3);
        TestListView view;
        view.setDataSource(&source);
        showView(view);
        source.deliver(3);
        QStringList expected = users(0, 3) + blanks(VisibleRows - 3);
        QCOMPARE(shownRows(view), expected);
        // The list shrinks: the rows past its new end go.
        source.setTotal(2);
        // The new total is set first because append() stops at it. Calling append() and not
        // deliver() leaves the refresh signal below as the only news the view gets.
        source.clearRows();
        source.append(2);
        emit source.refresh_visible_row();
        QCOMPARE(shownRows(view), users(0, 2) + blanks(VisibleRows - 2));
    }

    void rowChangeRedrawsOnlyRowsOnScreen()
    {
        FakeSource source(1000);
        TestListView view;
        view.setDataSource(&source);
        showView(view);
        source.deliver(1000);
        const int pool = view.rowWidgetCount();
        const int fills = view.fills;
        emit source.row_status_changed(3);
        // Row 3 is on the screen, so exactly one slot is filled again and the other seven are left
        // alone.
        QCOMPARE(view.fills, fills + 1);
        // A row far below the screen has no slot; it must not grow the pool.
        emit source.row_status_changed(900);
        // A negative row has no slot either and must be ignored in the same way.
        emit source.row_status_changed(-4);
        QCOMPARE(view.fills, fills + 1);
        QCOMPARE(view.rowWidgetCount(), pool);
    }

    void wheelScrollsWholeRows_data()
    {
        QTest::addColumn<int>("rowHeight");
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("top");
        // One notch is 120 units, taken as pixels and cut to whole rows: 120 / 56 gives 2, so the
        // top goes from 10 to 12.
        QTest::newRow("56 px, one notch down") << 56 << -120 << 12;
        // Upwards the cut is also towards zero, giving 2 rows and not 3: from 10 to 8.
        QTest::newRow("56 px, one notch up") << 56 << 120 << 8;
        QTest::newRow("40 px, one notch down") << 40 << -120 << 13;
        // A row of 130 px is higher than one notch, so 120 / 130 gives 0 and the view stays at 10.
        QTest::newRow("130 px, one notch") << 130 << -120 << 10;
    }
    void wheelScrollsWholeRows()
    {
        QFETCH(int, rowHeight);
        QFETCH(int, delta);
        QFETCH(int, top);
        FakeSource source(100);
        TestListView view(rowHeight);
        view.setDataSource(&source);
        showView(view, 4, rowHeight);
        // All rows are loaded at once, so paging cannot interfere with the positions.
        source.deliver(100);
        scrollTop(view, 10);
        // The delta is on the x axis alone; such an event must not move the rows.
        QWheelEvent horizontal(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(-120, 0), Qt::NoButton,
                               Qt::NoModifier, Qt::NoScrollPhase, false);
        horizontal.accept();
        QApplication::sendEvent(view.overlay(), &horizontal);
        QCOMPARE(view.topRow(), 10);
        sendWheel(view.overlay(), delta);
        QCOMPARE(view.topRow(), top);
    }

    void poolStaysBoundedWhileScrollingThrough()
    {
        FakeSource source(5000);
        TestListView view;
        view.setDataSource(&source);
        showView(view);
        while (source.size() < source.total()) {
            // Each request is worth 500 rows, so this is true just while one is unanswered. With 1
            // request and 0 rows, 500 > 0 delivers the first page; after that the loop scrolls on
            // until the view asks again.
            if (source.fetches * 500 > source.size())
                source.deliver(500);
            scrollTop(view, view.topRow() + 3);
        }
        for (int top = view.topRow(); top < 5000 - VisibleRows; top += 7)
            scrollTop(view, top);
        // Steps of 7 need not end on the last top row, so it is set directly.
        scrollTop(view, 5000 - VisibleRows);
        QCOMPARE(shownRows(view), users(5000 - VisibleRows, VisibleRows));
        // Thousands of rows have passed by, yet the pool may hold one slot more than the screen
        // shows, that is 9 at most.
        QVERIFY2(view.rowWidgetCount() <= VisibleRows + 1, qPrintable(QString::number(view.rowWidgetCount())));
        QCOMPARE(view.overlay()->height(), RowHeight * UserListView::MaxVisibleRows);
        // A taller view needs a few more slots, never more than the layer holds.
        view.resize(320, 30 * RowHeight);
        QCOMPARE(view.rowWidgetCount(), 30);
        view.resize(320, 80 * RowHeight);
        // A view 80 rows high reaches the limit: the pool stops at the number of rows the overlay
        // has room for.
        QCOMPARE(view.rowWidgetCount(), UserListView::MaxVisibleRows);
        // Ten pages of 500 rows make up the 5000, so no request was wasted, not even by the
        // resizes.
        QCOMPARE(source.fetches, 10);
    }

    void scrollBarStaysAboveTheRowLayer()
    {
        FakeSource source(100);
        TestListView view;
        view.setDataSource(&source);
        showView(view);
        source.deliver(100);
        QWidget* bar = view.verticalScrollBar();
        // The middle of the bar is converted to the view's coordinates, which childAt() expects.
        const QPoint onBar = bar->mapTo(&view, QPoint(bar->width() / 2, bar->height() / 2));
        // childAt() returns the topmost widget at the point. If the row layer covered the bar, it
        // would be found here and the bar could not be used with the mouse.
        QWidget* hit = view.childAt(onBar);
        QVERIFY(hit == bar || bar->isAncestorOf(hit));
    }
};

QTEST_MAIN(TstUserListView)
#include "tst_userlistview.moc"

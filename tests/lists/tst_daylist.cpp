#include "Tools/list/DayList.h"
#include "Tools/list/ListPager.h"
#include "Tools/list/RowTexts.h"

#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

constexpr int kRowHeight = 90;
constexpr int kHeaderHeight = 22;
constexpr int kSpacing = 6;
constexpr int kPerDay = 4;

// Rows `first`..`first + n - 1` of a list, newest first, `kPerDay` to a day; the payload is the row's number.
QVector<DayList::Row> rowsFrom(int first, int n)
{
    QVector<DayList::Row> rows;
    for (int i = first; i < first + n; ++i)
        rows.append({QDate(2024, 5, 28).addDays(-(i / kPerDay)), 2, QSize(200, kRowHeight), i});
    return rows;
}

// The height of `rows` rows with their headers, as the list lays them out.
int contentOf(int rows)
{
    const int headers = (rows + kPerDay - 1) / kPerDay;
    return kSpacing + rows * (kRowHeight + kSpacing) + headers * (kHeaderHeight + kSpacing);
}

// Answers the list's wish for more as a page answers it from the service: every wish asks for the next
// page (whether one is due is the list's and its pager's call), answered on a later turn of the event
// loop unless the test holds the answers.
class Feeder : public QObject
{
public:
    Feeder(DayList* list, int total) : m_list(list), m_total(total)
    {
        list->setPager(&pager);
        connect(list, &DayList::moreWanted, this, &Feeder::ask);
    }
    ~Feeder() override
    {
        if (m_list)
            m_list->setPager(nullptr);
    }

    void start()
    {
        pager.restart();
        ask();
    }
    // Answers the page that is out.
    void answer()
    {
        if (!out)
            return;
        out = false;
        const int first = (pager.page() - 1) * pager.pageSize();
        const int n = qBound(0, m_total - first, pager.pageSize());
        pager.accept(pager.page(), n, m_total);
        m_list->appendRows(rowsFrom(first, n));
    }

    ListPager pager{10};
    QList<int> asked;
    bool out = false;
    bool hold = false;

private:
    void ask()
    {
        QVariantMap option;
        pager.begin(option);
        asked << pager.page();
        out = true;
        if (!hold)
            QTimer::singleShot(0, this, [this] { answer(); });
    }

    QPointer<DayList> m_list;
    int m_total;
};

} // namespace

// The shared day-grouped list: rows, headers, widgets only for the rows in view, and when it asks for
// the next page.
class TstDayList : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<DayList> m_list;
    int m_made = 0;

    void makeList(int height)
    {
        m_list = std::make_unique<DayList>();
        m_list->setFrameShape(QFrame::NoFrame);
        m_list->setSpacing(kSpacing);
        m_list->setHeaderMaker([](const QDate& day) {
            auto* header = new QLabel(day.toString(Qt::ISODate));
            header->setObjectName(QStringLiteral("header"));
            return header;
        });
        m_list->setRowMaker([this](QListWidgetItem* item) {
            ++m_made;
            auto* row = new QLabel(QStringLiteral("row %1").arg(item->data(DayList::PayloadRole).toInt()));
            row->setObjectName(QStringLiteral("row-%1").arg(item->data(DayList::PayloadRole).toInt()));
            return row;
        });
        m_list->resize(400, height);
        m_list->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_list.get()));
    }

    QScrollBar* bar() const { return m_list->verticalScrollBar(); }

    void dragToEnd()
    {
        bar()->setValue(0);
        bar()->setValue(bar()->maximum());
    }

private slots:
    void init() { m_made = 0; }
    void cleanup() { m_list.reset(); }

    // Pages are asked for while the rows do not fill the view, until they do or the list ends; then
    // only a drag to the end asks.
    void fillsTheView_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("total");
        QTest::addColumn<QList<int>>("pages");
        QTest::addColumn<bool>("full");

        QTest::newRow("first page fills") << 600 << 23 << QList<int>{1} << true;
        QTest::newRow("two pages fill") << 1600 << 23 << QList<int>{1, 2} << true;
        QTest::newRow("view taller than the list") << 3000 << 23 << QList<int>{1, 2, 3} << false;
        QTest::newRow("empty list") << 600 << 0 << QList<int>{1} << false;
    }

    void fillsTheView()
    {
        QFETCH(int, height);
        QFETCH(int, total);
        QFETCH(QList<int>, pages);
        QFETCH(bool, full);
        makeList(height);
        QCOMPARE(m_list->viewport()->height(), height);
        Feeder feeder(m_list.get(), total);
        feeder.start();
        // An answer that wants more asks at once, so nothing is out once the last answer is in.
        QTRY_VERIFY_WITH_TIMEOUT(!feeder.out, TestWaits::kEventMs);
        QCOMPARE(feeder.asked, pages);
        const int rows = qMin(total, pages.size() * 10);
        QCOMPARE(m_list->contentHeight(), rows ? contentOf(rows) : 0);
        QCOMPARE(bar()->maximum() > 0, full);
        QCOMPARE(feeder.pager.atEnd(), rows == total);
    }

    // A drag to the end asks once; nothing more is asked while that page is out, whatever the view does.
    void oneRequestAtATime()
    {
        makeList(600);
        Feeder feeder(m_list.get(), 23);
        feeder.start();
        QTRY_VERIFY(!feeder.out);
        QCOMPARE(feeder.asked, QList<int>{1});

        feeder.hold = true;
        dragToEnd();
        QCOMPARE(feeder.asked, (QList<int>{1, 2}));
        dragToEnd();
        m_list->resize(400, 3000);
        QTRY_COMPARE(m_list->viewport()->height(), 3000);
        QCOMPARE(feeder.asked, (QList<int>{1, 2}));

        // The answer leaves the taller view unfilled: the last page follows without a drag.
        feeder.hold = false;
        feeder.answer();
        QTRY_VERIFY(!feeder.out);
        QCOMPARE(feeder.asked, (QList<int>{1, 2, 3}));
        QVERIFY(feeder.pager.atEnd());
        m_list->resize(400, 300);
        dragToEnd();
        QCOMPARE(feeder.asked, (QList<int>{1, 2, 3}));
    }

    // A failed page is not asked for again by itself; the next drag asks for it.
    void failedPageWaitsForADrag()
    {
        makeList(600);
        Feeder feeder(m_list.get(), 23);
        feeder.start();
        QTRY_VERIFY(!feeder.out);
        feeder.hold = true;
        dragToEnd();
        feeder.out = false;
        feeder.pager.fail();
        QCoreApplication::processEvents();
        QCOMPARE(feeder.asked, (QList<int>{1, 2}));
        dragToEnd();
        QCOMPARE(feeder.asked, (QList<int>{1, 2, 2}));
    }

    // Headers carry kind 1, no flags, their own size; a day cut by a page end keeps one header; a clear
    // starts the days again.
    void headers()
    {
        makeList(600);
        m_list->appendRows(rowsFrom(0, 6));
        m_list->appendRows(rowsFrom(6, 4));
        // Days: rows 0-3, 4-7, 8-9.
        QCOMPARE(m_list->count(), 10 + 3);
        for (int i : {0, 5, 10}) {
            QListWidgetItem* header = m_list->item(i);
            QVERIFY2(m_list->isHeader(i), qPrintable(QString::number(i)));
            QCOMPARE(header->data(DayList::KindRole).toInt(), 1);
            QCOMPARE(header->flags(), Qt::NoItemFlags);
            QCOMPARE(header->sizeHint(), QSize(200, kHeaderHeight));
        }
        QCOMPARE(m_list->item(0)->data(DayList::PayloadRole).toDate(), QDate(2024, 5, 28));
        QCOMPARE(m_list->kind(1), 2);
        QCOMPARE(m_list->item(1)->sizeHint(), QSize(200, kRowHeight));
        QCOMPARE(qobject_cast<QLabel*>(m_list->itemWidget(m_list->item(0)))->text(), QStringLiteral("2024-05-28"));

        m_list->clear();
        QCOMPARE(m_list->contentHeight(), 0);
        m_list->appendRows(rowsFrom(0, 1));
        QCOMPARE(m_list->count(), 2);
        QVERIFY(m_list->isHeader(0));
    }

    // Among thousands of rows only those in view have widgets; positions, clicks and presses on the
    // gaps follow the scrolled rows.
    void widgetsOnlyInView()
    {
        makeList(600);
        for (int page = 0; page < 300; ++page)
            m_list->appendRows(rowsFrom(page * 10, 10));
        QCOMPARE(m_list->count(), 3000 + 750);
        QCOMPARE(m_list->contentHeight(), contentOf(3000));
        QVERIFY2(m_list->rowWidgetCount() <= 12, qPrintable(QString::number(m_list->rowWidgetCount())));
        QVERIFY(m_made <= 12);
        QVERIFY(m_list->findChild<QLabel*>(QStringLiteral("row-0")));

        m_list->scrollToBottom();
        QListWidgetItem* last = m_list->item(m_list->count() - 1);
        QTRY_VERIFY(m_list->itemWidget(last));
        QCOMPARE(m_list->itemWidget(last)->objectName(), QStringLiteral("row-2999"));
        QVERIFY(!m_list->itemWidget(m_list->item(1)));
        QTRY_VERIFY(!m_list->findChild<QLabel*>(QStringLiteral("row-0")));
        QVERIFY(m_list->rowWidgetCount() <= 12);

        const QRect rect = m_list->visualItemRect(last);
        QCOMPARE(rect.top() + bar()->value(), contentOf(3000) - kSpacing - kRowHeight);
        QTRY_VERIFY(qAbs(m_list->itemWidget(last)->geometry().center().y() - rect.center().y()) <= 1);
        QList<QListWidgetItem*> clicked;
        connect(m_list.get(), &QListWidget::itemClicked, this, [&clicked](QListWidgetItem* item) { clicked << item; });
        QTest::mouseClick(m_list->viewport(), Qt::LeftButton, {}, rect.center());
        QCOMPARE(clicked, QList<QListWidgetItem*>{last});

        QSignalSpy gap(m_list.get(), &MListWidget::clickNoDataItem);
        QTest::mouseClick(m_list->viewport(), Qt::LeftButton, {}, QPoint(100, rect.top() - kSpacing / 2));
        QCOMPARE(gap.count(), 1);
        QTest::mouseClick(m_list->viewport(), Qt::LeftButton, {}, rect.center());
        QCOMPARE(gap.count(), 1);
    }

    // A row's kind, payload and size set after it is listed are what the list reads and lays out: a
    // taller row moves the rows below it, a row turned into a header is one. Other roles are kept too,
    // and a copy of the item carries them all.
    void rowDataChangedWhenListed()
    {
        makeList(600);
        m_list->appendRows(rowsFrom(0, 4));
        QListWidgetItem* row = m_list->item(2);
        const int below = m_list->visualItemRect(m_list->item(3)).top();

        row->setSizeHint(QSize(200, kRowHeight + 40));
        QCOMPARE(row->sizeHint(), QSize(200, kRowHeight + 40));
        QCOMPARE(m_list->contentHeight(), contentOf(4) + 40);
        QTRY_COMPARE(m_list->visualItemRect(m_list->item(3)).top(), below + 40);

        row->setData(DayList::PayloadRole, QStringLiteral("moved"));
        QCOMPARE(m_list->model()->index(2, 0).data(DayList::PayloadRole).toString(), QStringLiteral("moved"));
        row->setText(QStringLiteral("text"));
        row->setData(DayList::PayloadRole + 7, 7);
        QCOMPARE(row->text(), QStringLiteral("text"));
        QCOMPARE(row->data(DayList::PayloadRole + 7).toInt(), 7);
        QCOMPARE(m_list->kind(2), 2);
        QSignalSpy changed(m_list->model(), &QAbstractItemModel::dataChanged);
        row->setData(DayList::KindRole, DayList::HeaderKind);
        QCOMPARE(changed.count(), 1);
        QVERIFY(m_list->isHeader(2));
        row->setData(DayList::KindRole, DayList::HeaderKind);
        QCOMPARE(changed.count(), 1);

        const std::unique_ptr<QListWidgetItem> copy(row->clone());
        QCOMPARE(copy->data(DayList::KindRole).toInt(), DayList::HeaderKind);
        QCOMPARE(copy->data(DayList::PayloadRole).toString(), QStringLiteral("moved"));
        QCOMPARE(copy->sizeHint(), QSize(200, kRowHeight + 40));
        QCOMPARE(copy->text(), QStringLiteral("text"));
    }

    // The list's texts pool: equal texts of different rows end up in one buffer, lists of texts too;
    // empty texts and texts beyond the pool's bound are left as they are.
    void rowTextsShareRepeatedTexts()
    {
        RowTexts texts(3);
        // Each made on its own, as a JSON answer's texts are.
        auto fresh = [](const char* text) { return QString::fromUtf8(text); };
        QString first = fresh("王晓明");
        QString second = fresh("王晓明");
        QVERIFY(first.constData() != second.constData());
        texts.share(first);
        texts.share(second);
        QCOMPARE(second, QStringLiteral("王晓明"));
        QCOMPARE(second.constData(), first.constData());

        QString other = fresh("Destroyed");
        texts.share(other);
        QString empty = fresh("");
        texts.share(empty);
        QVERIFY(empty.isEmpty());
        QString third = fresh("QX");
        texts.share(third);
        // The bound of 3 is reached: a fourth text is not kept, and its equal stays apart.
        QString beyond = fresh("MAXHUB");
        QString beyondAgain = fresh("MAXHUB");
        texts.share(beyond);
        texts.share(beyondAgain);
        QCOMPARE(beyondAgain, QStringLiteral("MAXHUB"));
        QVERIFY(beyondAgain.constData() != beyond.constData());
        QString thirdAgain = fresh("QX");
        texts.share(thirdAgain);
        QCOMPARE(thirdAgain.constData(), third.constData());

        QStringList types{fresh("DESKTOP_CLIENT")};
        QStringList typesAgain{fresh("DESKTOP_CLIENT")};
        texts.share(types);
        texts.share(typesAgain);
        QCOMPARE(typesAgain, QStringList{QStringLiteral("DESKTOP_CLIENT")});
        QVERIFY(typesAgain.isSharedWith(types));

        texts.clear();
        QString afterClear = fresh("王晓明");
        texts.share(afterClear);
        QVERIFY(afterClear.constData() != first.constData());
    }

    // A removal asks for more only after the caller's own bookkeeping of it, so that the page asked is
    // the one where the next row now stands, not the one the pager knew before.
    void removalAsksAfterBookkeeping()
    {
        makeList(600);
        Feeder feeder(m_list.get(), 12);
        feeder.start();
        QTRY_COMPARE(feeder.pager.rows(), 10);
        feeder.hold = true;
        dragToEnd();
        QCOMPARE(feeder.asked, (QList<int>{1, 2}));
        // The page failed: the list, at its end, may ask again.
        feeder.out = false;
        feeder.pager.fail();
        QVERIFY(m_list->kind(2) != DayList::HeaderKind);
        QSignalSpy wanted(m_list.get(), &DayList::moreWanted);
        m_list->removeRow(2);
        QCOMPARE(wanted.count(), 0);
        QVERIFY(!feeder.pager.removed());
        QTRY_COMPARE(wanted.count(), 1);
        QCOMPARE(feeder.asked.last(), 1);
        QCOMPARE(feeder.pager.skip(), 9);
    }
};

QTEST_MAIN(TstDayList)
#include "tst_daylist.moc"

#include "Tools/list/ListPager.h"

#include <QTest>

using Answers = QList<QPair<int, int>>; // {rows, total} per page answer

// The paging rules of the server-fed lists, answer by answer.
class TstListPager : public QObject
{
    Q_OBJECT
private slots:
    // Each step: a page answer {rows, total}; then whether a next page is due and which page it is.
    void pagingEnds_data()
    {
        QTest::addColumn<Answers>("answers");
        QTest::addColumn<bool>("more");
        QTest::addColumn<int>("nextPage");

        using A = Answers;
        QTest::newRow("first of three pages") << A{{10, 23}} << true << 2;
        QTest::newRow("rows reach total") << A{{10, 23}, {10, 23}, {3, 23}} << false << 4;
        QTest::newRow("exactly one full page") << A{{10, 10}} << false << 2;
        QTest::newRow("empty page before total") << A{{10, 50}, {0, 50}} << false << 2;
        QTest::newRow("empty list") << A{{0, 0}} << false << 1;
        QTest::newRow("total shrinks under the rows") << A{{10, 30}, {10, 15}} << false << 3;
    }

    void pagingEnds()
    {
        QFETCH(Answers, answers);
        QFETCH(bool, more);
        QFETCH(int, nextPage);
        ListPager pager(10);
        pager.restart();
        for (const auto& answer : answers) {
            QVariantMap option;
            pager.begin(option);
            QVERIFY(!pager.canLoadMore());
            QVERIFY(pager.isCurrent(option));
            pager.accept(pager.page(), answer.first, answer.second);
        }
        QCOMPARE(pager.canLoadMore(), more);
        QCOMPARE(pager.page(), nextPage);
    }

    void restartSupersedes()
    {
        ListPager pager;
        pager.restart();
        QVariantMap older;
        pager.begin(older);
        pager.restart();
        QVariantMap newer;
        pager.begin(newer);
        QVERIFY(!pager.isCurrent(older));
        QVERIFY(pager.isCurrent(newer));
        QVERIFY(!pager.isCurrent(QVariantMap()));
        QVERIFY(!pager.isCurrent({{ListPager::kGenerationKey, QStringLiteral("x")}}));
        // Nothing is due before the first answer of a list.
        QVERIFY(!pager.canLoadMore());
    }

    void failureKeepsPage()
    {
        ListPager pager;
        pager.restart();
        QVariantMap option;
        pager.begin(option);
        pager.accept(1, 10, 30);
        pager.begin(option);
        pager.fail();
        QVERIFY(pager.canLoadMore());
        QCOMPARE(pager.page(), 2);
        QCOMPARE(pager.rows(), 10);
    }

    // A row removed while a page request is out: that request's answer is no longer current (it may
    // have been made before or after the service dropped the row), the list may ask again at once, from
    // the page where the next row now stands.
    void removalDropsRequestOut()
    {
        ListPager pager(10);
        pager.restart();
        QVariantMap first;
        pager.begin(first);
        pager.accept(1, 10, 12);
        // A map stamped with the generation alone (a request of the load that is no page) counts no removal.
        const QVariantMap stampedOnly{{ListPager::kGenerationKey, pager.generation()}};
        QVERIFY(pager.isCurrent(stampedOnly));
        QVERIFY(!pager.removed()); // nothing out: nothing to ask again
        QVERIFY(!pager.isCurrent(stampedOnly));
        QVariantMap out;
        pager.begin(out);
        QVERIFY(pager.removed());
        QVERIFY(!pager.isCurrent(out));
        QVERIFY(pager.canLoadMore());
        QCOMPARE(pager.page(), 1);
        QCOMPARE(pager.skip(), 8);
        QVariantMap again;
        pager.begin(again);
        QVERIFY(pager.isCurrent(again));
        pager.accept(1, 2, 10);
        QCOMPARE(pager.rows(), 10);
        QVERIFY(pager.atEnd());
    }

    // An answer counting fewer rows than the list expects outran a removal still on its way: dropped
    // once, and asked again when the removal comes; a second one in a row is the service's list changed
    // elsewhere, and is taken.
    void answerOutrunsRemoval()
    {
        ListPager pager(10);
        pager.restart();
        QVariantMap option;
        pager.begin(option);
        QVERIFY(!pager.outran(12)); // the first page has nothing to compare with
        pager.accept(1, 10, 12);
        pager.begin(option);
        QVERIFY(!pager.outran(12));
        pager.begin(option);
        QVERIFY(pager.outran(11));
        QVERIFY(!pager.inFlight());
        QVERIFY(pager.removed());
        QCOMPARE(pager.page(), 1);
        QCOMPARE(pager.skip(), 9);

        ListPager elsewhere(10);
        elsewhere.restart();
        elsewhere.begin(option);
        elsewhere.accept(1, 10, 12);
        elsewhere.begin(option);
        QVERIFY(elsewhere.outran(11));
        elsewhere.begin(option);
        QVERIFY(!elsewhere.outran(11));
    }
};

QTEST_MAIN(TstListPager)
#include "tst_listpager.moc"

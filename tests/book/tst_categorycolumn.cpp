// The address book's category column under mouse clicks, with and without the enterprise right and with
// nobody logged in.
#include "Book/SearchBook.h"
#include "DataCenter.h"
#include "Model/LoginInfoBean.h"
#include "Tools/widgets/ButtonWithIcon.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

class TstCategoryColumn : public QObject
{
    Q_OBJECT

    // user: 0 nobody logged in, 1 without the enterprise right, 2 with it.
    static void logIn(int user)
    {
        if (user == 0) {
            DataCenter::instance()->adoptUserRecord(nullptr);
            return;
        }
        // Handed on to DataCenter and not deleted here. Only the enterprise right is set; the rest
        // of the record keeps its defaults.
        auto* record = new LoginInfoBean;
        record->userFunction.canEnterpriseContacts = user == 2;
        DataCenter::instance()->adoptUserRecord(record);
    }

    static QList<int> checked(const SearchBook& column)
    {
        // Collects every checked entry instead of stopping at the first, so two entries checked at
        // once fail the comparison.
        QList<int> on;
        for (int i = 0; i < 5; ++i) {
            if (column.entry(i)->isChecked())
                on << i;
        }
        return on;
    }

private slots:
    // DataCenter is one instance for the whole process, so a record left in it would carry over
    // into the next test.
    void cleanup() { logIn(0); }

    void entries_data()
    {
        QTest::addColumn<int>("user");
        QTest::addColumn<int>("index");
        QTest::addColumn<QList<int>>("checkedAfter");
        QTest::addColumn<bool>("enterpriseShown");

        QTest::newRow("with the right") << 2 << 3 << QList<int>{3} << true;
        QTest::newRow("without the right") << 1 << 0 << QList<int>{0} << false;
        QTest::newRow("nobody logged in") << 0 << 1 << QList<int>{1} << false;
        // The two rows with an index outside 0 to 4 expect entry 2, which was checked beforehand,
        // to stay checked, while the enterprise section is still shown or hidden by the user's
        // right.
        QTest::newRow("index 5 checks nothing, section follows") << 1 << 5 << QList<int>{2} << false;
        QTest::newRow("index -1 checks nothing, section follows") << 2 << -1 << QList<int>{2} << true;
    }

    void entries()
    {
        QFETCH(int, user);
        QFETCH(int, index);
        QFETCH(QList<int>, checkedAfter);
        QFETCH(bool, enterpriseShown);
        // The column is built before the login below, so it cannot settle the section's visibility
        // once in its constructor; it has to be right by the time setCurrentEntry returns.
        SearchBook column;
        column.show();
        // Built with the section shown and nothing checked.
        QVERIFY(checked(column).isEmpty());
        QVERIFY(column.entry(2)->isVisible());
        // Gives a known starting point: a valid index must move the check away from 2, an invalid
        // one must leave it there.
        column.setCurrentEntry(2);

        logIn(user);
        column.setCurrentEntry(index);
        QCOMPARE(checked(column), checkedAfter);
        QCOMPARE(column.findChild<QWidget*>("widget_2")->isVisible(), enterpriseShown);
        // Entries 2 to 4 and the label go with the enterprise section; entries 0 and 1 are there
        // for every user.
        for (int i = 2; i < 5; ++i)
            QCOMPARE(column.entry(i)->isVisible(), enterpriseShown);
        QCOMPARE(column.findChild<QLabel*>("label")->isVisible(), enterpriseShown);
        QVERIFY(column.entry(0)->isVisible() && column.entry(1)->isVisible());
    }

    void clicks()
    {
        logIn(2);
        SearchBook column;
        column.show();
        // Done before the spy is attached, so only clicks are counted. It also puts the check on
        // an entry other than the one clicked first.
        column.setCurrentEntry(0);
        QSignalSpy spy(&column, &SearchBook::btnClickedSignal);

        // Two clicks within 500 ms: the second lands on a disabled entry.
        QTest::mouseClick(column.entry(4), Qt::LeftButton);
        QTest::mouseClick(column.entry(4), Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), 4);
        QCOMPARE(checked(column), QList<int>{4});

        // Once enabled again, a click on the checked entry keeps it checked and reports again.
        QTRY_VERIFY(column.entry(4)->isEnabled());
        QTest::mouseClick(column.entry(4), Qt::LeftButton);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(1).at(0).toInt(), 4);
        QCOMPARE(checked(column), QList<int>{4});

        // Follows straight after a click on entry 4, so the pause after a click must hold back
        // only the clicked entry and not its neighbours.
        QTest::mouseClick(column.entry(1), Qt::LeftButton);
        QCOMPARE(spy.count(), 3);
        QCOMPARE(spy.at(2).at(0).toInt(), 1);
        QCOMPARE(checked(column), QList<int>{1});
    }
};

QTEST_MAIN(TstCategoryColumn)
#include "tst_categorycolumn.moc"

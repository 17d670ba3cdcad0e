#include "DataCenter.h"
#include "Model/LoginInfoBean.h"
#include "Meet/AttrndeListWidget.h"
#include "Meet/PersonInfo.h"
#include "TestEnv.h"
#include "Find.h"
#include "Model/AttendeeParam.h"

#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <memory>

namespace {
const QString kSelf = QStringLiteral("10001");

// Attendee 1 is the user; the others are numbered by their place, "a2" ... "aN".
QList<AttendeeParam> numbered(int n)
{
    QList<AttendeeParam> list;
    for (int i = 1; i <= n; ++i) {
        AttendeeParam a;
        a.accountId = i == 1 ? kSelf : QStringLiteral("a%1").arg(i);
        a.name = QStringLiteral("成员%1").arg(i);
        a.type = QStringLiteral("DESKTOP_CLIENT");
        list << a;
    }
    return list;
}
} // namespace

// The attendee list window over a caller's list: rows that fit, refilled as it scrolls, removals in place.
class TstAttendeeList : public QObject
{
    Q_OBJECT
private:
    LoginInfoBean m_user;
    std::unique_ptr<AttrndeListWidget> m_window;
    QScrollBar* verticalBar() const { return Find::child<QScrollBar>(m_window.get(), QStringLiteral("verticalScrollBar")); }
    QList<AttendeeParam> m_list;

    // The names the page shows, top to bottom.
    QStringList shownNames() const
    {
        QStringList names;
        for (int i = 0; i < m_window->listWidget()->count(); ++i) {
            if (PersonInfo* row = m_window->rowAt(i))
                names << row->fullName();
        }
        return names;
    }
    static QStringList names(int from, int to)
    {
        QStringList list;
        for (int i = from; i <= to; ++i)
            list << QStringLiteral("成员%1").arg(i);
        return list;
    }
    void open(int n)
    {
        m_list = numbered(n);
        m_window->setAttendees(QStringLiteral("与会者"), &m_list);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void wheel(int notches)
    {
        QWidget* viewport = m_window->listWidget()->viewport();
        for (int i = 0; i < std::abs(notches); ++i) {
            QWheelEvent event(QPointF(10, 10), viewport->mapToGlobal(QPoint(10, 10)), QPoint(),
                              QPoint(0, notches < 0 ? -120 : 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &event);
        }
    }

private slots:
    void initTestCase()
    {
        TestEnv::prepare();
        m_user.userId = kSelf;
        m_user.username = QStringLiteral("成员1");
        DataCenter::instance()->userInfo = &m_user;
    }
    void cleanupTestCase() { DataCenter::instance()->userInfo = nullptr; }
    void init() { m_window = std::make_unique<AttrndeListWidget>(); }
    void cleanup() { m_window.reset(); }

    // The designed list is 625 px high: 12 rows of 52 px fit.
    void paging_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("scrollBar");
        QTest::addColumn<int>("maximum");
        QTest::newRow("empty") << 0 << 0 << false << 0;
        QTest::newRow("5") << 5 << 5 << false << 0;
        QTest::newRow("12") << 12 << 12 << false << 0;
        QTest::newRow("13") << 13 << 12 << true << 1;
        QTest::newRow("30") << 30 << 12 << true << 18;
    }
    void paging()
    {
        QFETCH(int, count);
        QFETCH(int, rows);
        QFETCH(bool, scrollBar);
        QFETCH(int, maximum);
        open(count);
        QCOMPARE(m_window->listWidget()->height() / AttrndeListWidget::kRowHeight, 12);
        QCOMPARE(m_window->rowsPerPage(), rows);
        QCOMPARE(verticalBar()->isVisible(), scrollBar);
        QCOMPARE(verticalBar()->minimum(), 0);
        QCOMPARE(verticalBar()->maximum(), maximum);
        QCOMPARE(shownNames(), names(1, rows));
        QCOMPARE(m_window->rowWidgetCount(), rows);
        if (count > 0) {
            // The user's own row: the host badge and no close button; the others can be removed.
            QVERIFY(m_window->rowAt(0)->isHostRow() && !m_window->rowAt(0)->hasCloseButton());
            for (int i = 1; i < rows; ++i)
                QVERIFY(!m_window->rowAt(i)->isHostRow() && m_window->rowAt(i)->hasCloseButton());
        }
    }

    // Scrolling refills the same row widgets: at the end of 30, attendees 19 to 30.
    void scrolling()
    {
        open(30);
        verticalBar()->setValue(verticalBar()->maximum());
        QCOMPARE(shownNames(), names(19, 30));
        wheel(-1); // past the end: nothing moves
        QCOMPARE(shownNames(), names(19, 30));
        wheel(3);
        QCOMPARE(shownNames(), names(16, 27));
        QCOMPARE(m_window->rowWidgetCount(), 12);
        QCOMPARE(m_window->rowAt(0)->position(), 15);
        QVERIFY(m_window->rowAt(0)->hasCloseButton());
        verticalBar()->setValue(0);
        QCOMPARE(shownNames(), names(1, 12));
        QVERIFY(m_window->rowAt(0)->isHostRow());
        QCOMPARE(m_window->rowWidgetCount(), 12);
    }

    // A close button removes the attendee shown at its own row, in the caller's list.
    void removals_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("scrollTo");
        QTest::addColumn<QList<int>>("pressed"); // row positions on the page, pressed one after the other
        QTest::addColumn<QStringList>("left");   // ids left in the list
        QTest::addColumn<int>("value");          // scroll value afterwards
        QTest::newRow("first shown row at the end of 30")
            << 30 << 18 << QList<int>{0} << QStringList() << 17;
        QTest::newRow("twice at the same place") << 6 << 0 << QList<int>{2, 2} << QStringList{kSelf, "a2", "a5", "a6"} << 0;
        QTest::newRow("twice at two places") << 6 << 0 << QList<int>{1, 3} << QStringList{kSelf, "a3", "a4", "a6"} << 0;
    }
    void removals()
    {
        QFETCH(int, count);
        QFETCH(int, scrollTo);
        QFETCH(QList<int>, pressed);
        QFETCH(QStringList, left);
        QFETCH(int, value);
        open(count);
        verticalBar()->setValue(scrollTo);
        const int rowsAtOpening = m_window->rowsPerPage();
        QStringList expected;
        for (const AttendeeParam& a : m_list)
            expected << a.accountId;
        for (int position : pressed) {
            expected.removeAt(m_window->rowAt(position)->position());
            QTest::mouseClick(m_window->rowAt(position)->closeButton(), Qt::LeftButton);
            QVERIFY(m_window->rowWidgetCount() <= rowsAtOpening);
        }
        if (!left.isEmpty())
            QCOMPARE(expected, left);
        QStringList ids;
        for (const AttendeeParam& a : m_list)
            ids << a.accountId;
        QCOMPARE(ids, expected);
        QCOMPARE(verticalBar()->value(), value);
        // The page shows the list from the offset on.
        const int offset = value;
        QCOMPARE(m_window->rowAt(0)->fullName(), m_list.at(offset).name);
        QVERIFY(m_window->attendeesChanged());
    }

    // Attendees without an account id compare equal; the pressed row's own attendee goes.
    void removalWithoutAccountIds()
    {
        m_list = numbered(1);
        for (const char* name : {"来宾甲", "来宾乙", "来宾丙"}) {
            AttendeeParam a;
            a.name = QString::fromUtf8(name);
            m_list << a;
        }
        m_window->setAttendees(QStringLiteral("与会者"), &m_list);
        m_window->show();
        QTest::mouseClick(m_window->rowAt(2)->closeButton(), Qt::LeftButton);
        QCOMPARE(shownNames(), (QStringList{"成员1", "来宾甲", "来宾丙"}));
    }

    // signalClose only once something was removed, then on every close.
    void closing()
    {
        open(5);
        QSignalSpy closed(m_window.get(), &AttrndeListWidget::signalClose);
        m_window->close();
        QCOMPARE(closed.count(), 0);
        m_window->show();
        QTest::mouseClick(m_window->rowAt(4)->closeButton(), Qt::LeftButton);
        QCOMPARE(m_list.size(), 4);
        QCOMPARE(closed.count(), 0);
        m_window->close();
        QCOMPARE(closed.count(), 1);
        m_window->setAttendees(QStringLiteral("与会者"), &m_list);
        m_window->show();
        m_window->close();
        QCOMPARE(closed.count(), 2);
    }

    // A list shortened elsewhere: a row past its end removes nothing.
    void shortenedElsewhere()
    {
        open(6);
        PersonInfo* last = m_window->rowAt(5);
        m_list.removeLast();
        emit last->widgetClose();
        QCOMPARE(m_list.size(), 5);
        QVERIFY(!m_window->attendeesChanged());
    }
};

QTEST_MAIN(TstAttendeeList)
#include "tst_attendeelist.moc"

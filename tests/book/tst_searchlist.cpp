// The grouped search results under mouse clicks: category titles with their totals, the "more" steps,
// the records and kinds a click hands on, the refusal toast and the network-wide search row.
#include "Book/AddrBookGlobalSearchItem.h"
#include "Book/SearchContactMore.h"
#include "Book/SearchContactTitle.h"
#include "Book/SearchItemContact.h"
#include "Book/SearchListWidget.h"
#include "ShownToUser.h"
#include "Tools/list/MListWidget.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Builds a contact whose texts derive from its id, so a row in the list can be traced back to its
// record: contact("g0") has the name "Name g0", the department "Dept g0" and the enterprise "Ent
// g0". The invite flag is the right that clicks() withdraws to get a refusal.
EnterpriseContactBean contact(const QString& id, bool invite = true)
{
    EnterpriseContactBean c;
    c.userId = id;
    c.userName = QStringLiteral("Name ") + id;
    c.mobile = QStringLiteral("13800000000");
    c.departmentName = QStringLiteral("Dept ") + id;
    c.enterpriseName = QStringLiteral("Ent ") + id;
    c.isInvite = invite;
    return c;
}

// Ids count from zero after the prefix: contacts("m", 4) holds m0 to m3. With n = 0 the list is
// empty, which is how a test leaves a category out of the results.
QList<EnterpriseContactBean> contacts(const QString& prefix, int n)
{
    QList<EnterpriseContactBean> list;
    for (int i = 0; i < n; ++i)
        list << contact(prefix + QString::number(i));
    return list;
}

// Group hits go through toGroupBean() and get no group name here. categories() fills it in
// afterwards, while moreSteps() leaves it out and therefore counts rows that read exactly
// "GROUP:".
QList<GroupBean> members(int n)
{
    QList<GroupBean> list;
    for (int i = 0; i < n; ++i)
        list << contact(QStringLiteral("g") + QString::number(i)).toGroupBean();
    return list;
}

// The rows as "T<height>:<title>", "<row name>:<tag>", "M" (more row) or "M-" (more row without its line).
QStringList rows(const SearchListWidget& results)
{
    QStringList out;
    MListWidget* list = results.list();
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        // The widget's type decides the text of the row. A widget that matches none of the three
        // casts becomes "?", so an unexpected row breaks the comparison instead of dropping out of
        // the result.
        QWidget* w = list->itemWidget(item);
        if (auto* t = qobject_cast<SearchContactTitle*>(w))
            out << QStringLiteral("T%1:%2").arg(item->sizeHint().height()).arg(t->title());
        else if (auto* m = qobject_cast<SearchContactMore*>(w))
            out << (m->separatorHidden() ? "M-" : "M");
        else if (auto* c = qobject_cast<SearchItemContact*>(w))
            out << c->objectName() + ":" + c->findChild<QLabel*>("groupname")->toolTip();
        else
            out << "?";
    }
    return out;
}

QWidget* rowWidget(SearchListWidget& results, int row) { return results.list()->itemWidget(results.list()->item(row)); }

// The click goes to the viewport, which is where an item view receives its mouse events, and
// visualItemRect() is in viewport coordinates. Scrolling first matters: the rectangle of a row
// outside the visible part would put the click beside the viewport.
void clickRow(SearchListWidget& results, int row)
{
    MListWidget* list = results.list();
    list->scrollToItem(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

// Presses the button inside the row's own widget, unlike clickRow(), which clicks the list. A
// failed QVERIFY leaves this helper and marks the test as failed, but the calling test function
// runs on.
void clickMore(SearchListWidget& results, int row)
{
    auto* more = qobject_cast<SearchContactMore*>(rowWidget(results, row));
    QVERIFY(more);
    results.list()->scrollToItem(results.list()->item(row));
    QTest::mouseClick(more->findChild<QPushButton*>("pushButton"), Qt::LeftButton);
}

// Gives the first match, or -1 when no row has this text. Searching for "M-" is unambiguous as
// long as a single more row, the last one, lacks its line.
int indexOfRow(const SearchListWidget& results, const QString& text)
{
    return rows(results).indexOf(text);
}

} // namespace

class TstSearchList : public QObject
{
    Q_OBJECT
private slots:
    void categories_data()
    {
        // The sizes follow the argument order of setSearchData(). A title carries the full number
        // of hits, while at most three rows are listed under it. The more row comes with the
        // fourth hit: a category of 3 has none, a category of 4 has one. The group title is 43
        // high, the other titles 37.
        QTest::addColumn<QList<int>>("sizes"); // my, enterprise, group, orgEnterprise
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("ten frequent contacts") << QList<int>{10, 0, 0, 0}
                                               << QStringList{"T37:常用联系人 (10)", "MYCONTACT:", "MYCONTACT:", "MYCONTACT:", "M-"};
        QTest::newRow("up to three each, no more rows")
            << QList<int>{1, 0, 2, 3}
            << QStringList{"T37:常用联系人 (1)", "MYCONTACT:", "T43:群组通讯录 (2)", "GROUP:Name g0", "GROUP:Name g1",
                           "T37:企业群组 (3)", "ENTERPRISEGROUP:Ent o0", "ENTERPRISEGROUP:Ent o1", "ENTERPRISEGROUP:Ent o2"};
        QTest::newRow("more rows in every category, only the last without its line")
            << QList<int>{4, 5, 6, 4}
            << QStringList{"T37:常用联系人 (4)", "MYCONTACT:", "MYCONTACT:", "MYCONTACT:", "M",
                           "T37:企业通讯录 (5)", "ENTERPRISE:Dept e0", "ENTERPRISE:Dept e1", "ENTERPRISE:Dept e2", "M",
                           "T43:群组通讯录 (6)", "GROUP:Name g0", "GROUP:Name g1", "GROUP:Name g2", "M",
                           "T37:企业群组 (4)", "ENTERPRISEGROUP:Ent o0", "ENTERPRISEGROUP:Ent o1", "ENTERPRISEGROUP:Ent o2", "M-"};
        // Categories without hits leave no title behind, so four empty ones give an empty list.
        QTest::newRow("nothing found") << QList<int>{0, 0, 0, 0} << QStringList();
    }

    void categories()
    {
        QFETCH(QList<int>, sizes);
        QFETCH(QStringList, expected);
        SearchListWidget results;
        QList<GroupBean> group = members(sizes[2]);
        for (GroupBean& g : group)
            g.groupName = g.userName; // the tag of a group hit is its group's name
        results.setSearchData("name", contacts("m", sizes[0]), contacts("e", sizes[1]), group, contacts("o", sizes[3]));
        QCOMPARE(rows(results), expected);
    }

    void moreSteps()
    {
        SearchListWidget results;
        // The height of 2000 gives the growing list room, so that the more rows stay within reach
        // of the clicks.
        results.resize(300, 2000);
        results.show();
        QVERIFY(QTest::qWaitForWindowExposed(&results));
        results.setSearchData("x", contacts("m", 4), {}, members(8), {});
        QCOMPARE(results.shownCount("group"), 3);

        // 3 -> 6 -> 8 in the group category; the frequent contacts keep theirs.
        clickMore(results, indexOfRow(results, "M-"));
        // QTRY_COMPARE keeps the event loop running until the count arrives, so the test does not
        // depend on the list being rebuilt before the click returns.
        QTRY_COMPARE(results.shownCount("group"), 6);
        QCOMPARE(results.shownCount("my"), 3);
        QCOMPARE(rows(results).count("GROUP:"), 6);
        clickMore(results, indexOfRow(results, "M-"));
        QTRY_COMPARE(results.shownCount("group"), 8);
        QCOMPARE(rows(results).count("GROUP:"), 8);
        // The frequent contacts' more row is now the last one: it lost its line.
        QCOMPARE(rows(results).count("M-"), 1);
        QCOMPARE(rows(results).count("M"), 0);
        // Row 4 follows from the layout of the first category: its title is row 0, its three
        // contacts are rows 1 to 3, and its more row comes next. The group category has run out of
        // hits and has no more row left.
        QCOMPARE(rows(results).indexOf("M-"), 4);

        clickMore(results, 4);
        QTRY_COMPARE(results.shownCount("my"), 4);
        QCOMPARE(rows(results).count("MYCONTACT:"), 4);
        QVERIFY(!rows(results).contains("M-"));

        // A new answer starts at 3 rows again.
        results.setSearchData("y", contacts("m", 4), {}, members(8), {});
        QCOMPARE(results.shownCount("group"), 3);
        QCOMPARE(results.shownCount("my"), 3);
        QCOMPARE(rows(results).count("GROUP:"), 3);
        // Rows removed from inside their own click are gone once the events have run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void clicks_data()
    {
        // With one hit in each category there are no more rows, and titles and hits alternate:
        // titles on rows 0, 2, 4 and 6, the frequent contact on 1, the enterprise member on 3, the
        // group member on 5 and the enterprise-group member on 7.
        QTest::addColumn<int>("row"); // in the list of 1 frequent, 1 enterprise, 1 group and 1 enterprise-group hit
        QTest::addColumn<bool>("invite");
        QTest::addColumn<int>("type"); // -1: nothing emitted
        QTest::addColumn<bool>("groupRecord");

        QTest::newRow("frequent contact") << 1 << true << 0 << false;
        QTest::newRow("enterprise member") << 3 << true << 2 << false;
        QTest::newRow("group member gives a GroupBean") << 5 << true << 1 << true;
        QTest::newRow("enterprise-group member") << 7 << true << 3 << false;
        QTest::newRow("title row is inert") << 0 << true << -1 << false;
        QTest::newRow("no right: toast, nothing emitted") << 3 << false << -1 << false;
        QTest::newRow("no right on a group member") << 5 << false << -1 << true;
    }

    void clicks()
    {
        QFETCH(int, row);
        QFETCH(bool, invite);
        QFETCH(int, type);
        QFETCH(bool, groupRecord);
        SearchListWidget results;
        results.resize(300, 800);
        results.show();
        QVERIFY(QTest::qWaitForWindowExposed(&results));
        // The right is set before the conversion to a GroupBean, so the refusal of a group member
        // depends on toGroupBean() carrying it along.
        GroupBean member = contact("g0", invite).toGroupBean();
        results.setSearchData("k", {contact("m0", invite)}, {contact("e0", invite)}, {member}, {contact("o0", invite)});
        QSignalSpy open(&results, &SearchListWidget::searchGlobalDetailWidgetSignal);
        QSignalSpy unique(&results, &SearchListWidget::searchGlobalUnique);
        // The toasts are recorded outside this widget and may hold refusals of earlier data rows,
        // so the test compares the difference and not the total.
        const int toastsBefore = ShownToUser::toasts().count(QStringLiteral("您的权限不足"));

        clickRow(results, row);
        QCOMPARE(unique.count(), 0);
        if (type < 0) {
            QCOMPARE(open.count(), 0);
            // Two kinds of click emit nothing: the title on row 0 stays silent, while a hit
            // without the right has to raise exactly one more toast.
            const bool refused = row != 0;
            QCOMPARE(ShownToUser::toasts().count(QStringLiteral("您的权限不足")) - toastsBefore, refused ? 1 : 0);
            return;
        }
        QCOMPARE(open.count(), 1);
        QCOMPARE(open.at(0).at(1).value<AddrBookContactType>(), AddrBookContactType(type));
        // The signal's first argument is itself a QVariant. Its contained type is part of the
        // contract: a receiver gets a GroupBean for a group member and an EnterpriseContactBean
        // for the other three kinds.
        const QVariant record = open.at(0).at(0).value<QVariant>();
        if (groupRecord) {
            QVERIFY(record.canConvert<GroupBean>());
            QCOMPARE(record.value<GroupBean>().userId, QStringLiteral("g0"));
        } else {
            QVERIFY(record.canConvert<EnterpriseContactBean>());
            QVERIFY(record.value<EnterpriseContactBean>().userId.endsWith("0"));
        }
    }

    void networkSearch()
    {
        SearchListWidget results;
        results.resize(300, 400);
        results.show();
        QVERIFY(QTest::qWaitForWindowExposed(&results));
        results.setSearchData("139", {contact("m0")}, {}, {}, {});
        // The search row replaces the contact set just before, hence the count of 1. Its visible
        // text is compared by its beginning only, and the tooltip has to hold the complete number.
        results.showGlobalSearchItem("13912345678");
        QCOMPARE(results.list()->count(), 1);
        auto* item = qobject_cast<AddrBookGlobalSearchItem*>(rowWidget(results, 0));
        QVERIFY(item);
        QVERIFY(item->shownText().startsWith(QStringLiteral("全网搜索: 139")));
        QCOMPARE(item->findChild<QLabel*>("label_content")->toolTip(), QStringLiteral("13912345678"));
        QSignalSpy unique(&results, &SearchListWidget::searchGlobalUnique);
        clickRow(results, 0);
        QCOMPARE(unique.count(), 1);
        QCOMPARE(unique.at(0).at(0).toString(), QStringLiteral("13912345678"));

        // The lookup's hit: one contact row of its own kind.
        EnterpriseContactBean hit = contact("net");
        results.showGlobalSearchResult(hit);
        QCOMPARE(rows(results), QStringList{"GLOBALSEARCH:"});
        QSignalSpy open(&results, &SearchListWidget::searchGlobalDetailWidgetSignal);
        clickRow(results, 0);
        QCOMPARE(open.count(), 1);
        QCOMPARE(open.at(0).at(1).value<AddrBookContactType>(), GlobalSearchContact);
        QCOMPARE(open.at(0).at(0).value<QVariant>().value<EnterpriseContactBean>().userId, QStringLiteral("net"));

        results.clearResults();
        QCOMPARE(results.list()->count(), 0);
    }
};

QTEST_MAIN(TstSearchList)
#include "tst_searchlist.moc"

// The member list of a personal group against the local service over TLS: pages of 50 as the user
// scrolls, one page request at a time, answers for a group or keyword that was left dropped, search,
// the leader's edit mode with its locked rows, select all, counter and removal, adding up to 300.
#include "Book/AddrBookGroupContactItem.h"
#include "Book/AddrBookGroupContactList.h"
#include "ContactPageFixture.h"
#include "ContactSeed.h"
#include "DataCenter.h"
#include "HeldRequests.h"
#include "Main/MainWindow.h"
#include "MeetEngineStandIn.h"
#include "ShownToUser.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/widgets/CheckBox.h"
#include "Tools/widgets/TipsWidget.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <memory>

namespace {

QString listPath(const QString& groupId) { return QStringLiteral("/middle/contact/group/%1/user/list").arg(groupId); }

// The display name ends in the userId, or in the mobile when there is no userId. An invite of
// false marks the member whose card editMode expects to be refused.
QJsonObject member(const QString& userId, const QString& mobile, bool invite = true)
{
    QJsonObject m = ContactSeed::person(QStringLiteral("成员") + (userId.isEmpty() ? mobile : userId), userId, mobile, QStringLiteral("DESKTOP_CLIENT"));
    // An empty userId drops the key from the JSON altogether, so the list has to cope with an
    // absent field rather than an empty string.
    if (userId.isEmpty())
        m.remove(QStringLiteral("userId"));
    m.insert(QStringLiteral("isInvite"), invite);
    return m;
}

// A total below zero stands for the number of rows given, so five rows without a total report 5. A
// larger total would tell the list that more pages follow.
QByteArray page(const QJsonArray& rows, int total = -1)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("page"), 1},
                                     {QStringLiteral("pageSize"), 50},
                                     {QStringLiteral("total"), total < 0 ? rows.size() : total},
                                     {QStringLiteral("results"), rows}})
        .toJson();
}

// Returns null once the wait runs out, so the caller has to check the result before using the box.
TipsWidget* waitForBox()
{
    if (!QTest::qWaitFor([] { return ShownToUser::openBox() != nullptr; }, TestWaits::kEventMs))
        return nullptr;
    return ShownToUser::openBox();
}

// A button name that isn't found clicks nothing and reports nothing here; the caller notices only
// because the request it waits for next doesn't arrive.
void press(TipsWidget* box, const char* which)
{
    if (auto* b = box->findChild<QPushButton*>(QString::fromLatin1(which)))
        b->click();
}

} // namespace

// The fixture is started once and shared by all the tests, while init and cleanup run around every
// test function and every data row, so each of them works on a new list widget.
class TstGroupMembers : public QObject
{
    Q_OBJECT

    ContactPageFixture f;
    // Created in init and deleted in cleanup. The host is its parent, but the explicit delete
    // keeps the lists of earlier tests from piling up in it.
    AddrBookGroupContactList* list = nullptr;

    LocalService& service() { return f.service.service; }

    // Ids in display order, with an empty string for a member without userId, so positions still
    // match the rows.
    QStringList userIds() const
    {
        QStringList out;
        for (AddrBookGroupContactItem* r : list->rows())
            out << r->userId();
        return out;
    }

    // Requests of the list that are still unanswered. Zero is what the tests take as settled
    // before they look at rows.
    int pending() const { return list->findChild<HttpRequrest*>()->pendingCount(); }

    // QScrollBar emits valueChanged only when the value really changes. The extra emit makes a
    // call count as a scroll event even when the bar already stands at its end, which pages needs
    // for its repeats and failedPage for its second attempt.
    void scrollToEnd()
    {
        QScrollBar* bar = list->listWidget()->verticalScrollBar();
        bar->setValue(bar->maximum());
        emit bar->valueChanged(bar->value());
    }

    // The condition is tested at once, so this relies on setGroup having counted its request
    // before it returns. Don't use it while the group's first page is held back: the count can't
    // reach zero then and the result is false, which is why lateAnswerDropped calls setGroup
    // directly.
    bool showGroup(const QString& id, const QString& name, bool leader)
    {
        list->setGroup(id, name, leader);
        return QTest::qWaitFor([this] { return pending() == 0; }, TestWaits::kEventMs);
    }

    // Has to be called before the action that sends the request, since a request answered earlier
    // can't be held any more.
    void hold(const QString& path, int pageNumber, const QString& keyword = QString()) { f.held->hold(path, HeldRequests::page(pageNumber, keyword)); }

    QPushButton* button(const char* name) const { return list->findChild<QPushButton*>(QString::fromLatin1(name)); }
    CheckBox* allBox() const { return list->findChild<QWidget*>(QStringLiteral("buttom_widget"))->findChild<CheckBox*>(QStringLiteral("checkBox")); }
    QString counter() const { return list->findChild<QLabel*>(QStringLiteral("label_2"))->text(); }

    // Rows are looked up by mobile because a member may have no userId. The result is null when
    // that member's page isn't loaded.
    AddrBookGroupContactItem* rowOf(const QString& mobile) const { return list->listWidget()->findChild<AddrBookGroupContactItem*>("item_" + mobile); }

    // The click goes to the viewport at the centre of the item, so the list view itself works out
    // which item was hit. A row that isn't in the list is never clicked.
    void clickRow(AddrBookGroupContactItem* row)
    {
        QListWidget* w = list->listWidget();
        for (int i = 0; i < w->count(); ++i) {
            if (w->itemWidget(w->item(i)) == row)
                QTest::mouseClick(w->viewport(), Qt::LeftButton, {}, w->visualItemRect(w->item(i)).center());
        }
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(f.startWithHost(QSize(700, 600), &error), qPrintable(error));
    }

    void init()
    {
        f.resetContacts();
        list = new AddrBookGroupContactList(f.host.get());
        list->setGeometry(0, 0, 674, 565);
        list->show();
        // Comes last, so that indexes such as sent.at(0) count only what the test itself causes.
        service().clearRequests();
    }

    void cleanup()
    {
        // Held answers must go out first, otherwise the wait below could never see zero pending
        // requests and the list would be deleted in the middle of one.
        f.held->release();
        QTRY_COMPARE(pending(), 0);
        delete list;
        list = nullptr;
        // Toasts and boxes left here could satisfy or spoil the checks of the next test.
        ShownToUser::clear();
    }

    void cleanupTestCase()
    {
        f.stop();
    }

    // The 299 members in pages of 50, asked one after the other as the list reaches its end; scroll
    // events repeated while a page is held back ask nothing more.
    void pages()
    {
        QVERIFY(showGroup(QStringLiteral("g-299"), QStringLiteral("年会筹备组"), true));
        QCOMPARE(list->rows().size(), 50);
        QCOMPARE(list->total(), 299);
        QCOMPARE(list->findChild<QStackedWidget*>(QStringLiteral("stackedWidget"))->currentIndex(), 0);
        // Page 2 is held before the first scroll, so all the repeated scroll events fall into the
        // time its request is open.
        hold(listPath(QStringLiteral("g-299")), 2);
        for (int i = 0; i < 5; ++i) {
            scrollToEnd();
            QCoreApplication::processEvents();
        }
        // Page 1 is already recorded for this path, hence the 1 to wait for the request after it.
        QVERIFY(service().waitForRequest(listPath(QStringLiteral("g-299")), TestWaits::kEventMs, 1));
        // Gives a surplus request time to reach the service, where the page list compared below
        // would show it.
        QTest::qWait(200);
        scrollToEnd();
        f.held->release();
        QTRY_COMPARE(list->rows().size(), 100);
        // Four rounds: 100, 150, 200, 250, then 299. Each waits for the rows to grow, because a
        // scroll during an open request asks for nothing.
        while (list->rows().size() < 299) {
            const int before = list->rows().size();
            scrollToEnd();
            QTRY_VERIFY(list->rows().size() > before);
        }
        // With all 299 rows loaded, one more scroll must not ask for a page 7.
        scrollToEnd();
        QTest::qWait(200);
        const auto sent = service().requests(listPath(QStringLiteral("g-299")));
        QStringList pagesSent;
        for (const RecordedRequest& r : sent)
            pagesSent << QString::number(r.json().value(QStringLiteral("page")).toInt());
        // 299 members make five full pages and a sixth of 49. A repeated, skipped or surplus page
        // changes this list.
        QCOMPARE(pagesSent, QStringList({"1", "2", "3", "4", "5", "6"}));
        QCOMPARE(sent.at(0).json(), (QJsonObject{{"page", 1}, {"pageSize", 50}, {"keyword", ""}}));
        const QStringList ids = userIds();
        // The set drops duplicates, so 299 distinct ids show that no page was appended twice.
        QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), 299);
        QCOMPARE(ids.first(), QStringLiteral("10001"));
        // The leader's badge.
        QVERIFY(list->rows().first()->findChild<QLabel*>(QStringLiteral("label_3"))->styleSheet().contains("groupManager.png"));
    }

    // An answer for a group or keyword that was left while it was held back never shows.
    void lateAnswerDropped_data()
    {
        QTest::addColumn<bool>("switchGroup");
        QTest::newRow("group switched") << true;
        QTest::newRow("keyword changed") << false;
    }

    void lateAnswerDropped()
    {
        QFETCH(bool, switchGroup);
        hold(listPath(QStringLiteral("g-team")), 1);
        list->setGroup(QStringLiteral("g-team"), QStringLiteral("项目组"), true);
        if (switchGroup) {
            // The request must have reached the service before the group changes, so that there
            // really is an old answer to come late.
            QVERIFY(service().waitForRequest(listPath(QStringLiteral("g-team")), TestWaits::kEventMs));
            list->setGroup(QStringLiteral("g-empty"), QStringLiteral("空群"), true);
            // The path of g-empty differs from the held one, so its single member shows while the
            // g-team answer is still waiting.
            QTRY_COMPARE(userIds(), QStringList{"10001"});
        } else {
            // The full list of four loads first; after that only the search for the first name is
            // held.
            f.held->release();
            QTRY_COMPARE(userIds().size(), 4);
            // Only the search that is left is held: the next one is answered at once.
            hold(listPath(QStringLiteral("g-team")), 1, QStringLiteral("张三"));
            list->searchMembers(QStringLiteral("张三"));
            QVERIFY(service().waitForRequest(listPath(QStringLiteral("g-team")), TestWaits::kEventMs, 1));
            list->searchMembers(QStringLiteral(" 李四 "));
            QTRY_COMPARE(userIds(), QStringList{"20002"});
        }
        f.held->release();
        // Once nothing is pending the late answer has come in, and the event loop turn after it
        // lets queued work run. Comparing earlier would pass without testing anything.
        QTRY_COMPARE(pending(), 0);
        QCoreApplication::processEvents();
        QCOMPARE(userIds(), switchGroup ? QStringList{"10001"} : QStringList{"20002"});
    }

    // The search text is sent trimmed and matches names and numbers.
    void search_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<int>("rows");
        // Three blanks are trimmed to an empty keyword, which still sends a request and brings the
        // first 50 members.
        QTest::newRow("blanks") << "   " << "" << 50;
        QTest::newRow("name") << " 筹备组成员29 " << "筹备组成员29" << 10;
        QTest::newRow("number") << "13700070005" << "13700070005" << 1;
        QTest::newRow("nobody") << "无此人" << "无此人" << 0;
    }

    void search()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        QFETCH(int, rows);
        QVERIFY(showGroup(QStringLiteral("g-299"), QStringLiteral("年会筹备组"), true));
        // Drops the request made by showGroup, so that index 0 below is the search.
        service().clearRequests();
        list->searchMembers(typed);
        QTRY_COMPARE(pending(), 0);
        QCOMPARE(service().requests(listPath(QStringLiteral("g-299"))).at(0).json().value(QStringLiteral("keyword")).toString(), sent);
        QCOMPARE(list->rows().size(), rows);
        // Page 0 of the stack holds the rows, page 1 is shown when nothing matches.
        QCOMPARE(list->findChild<QStackedWidget*>(QStringLiteral("stackedWidget"))->currentIndex(), rows ? 0 : 1);
    }

    // Header buttons: the leader's, enabled only with someone to remove; none for a member.
    void headerButtons_data()
    {
        QTest::addColumn<QString>("groupId");
        QTest::addColumn<bool>("leader");
        QTest::addColumn<bool>("editEnabled");
        QTest::newRow("leader with members") << "g-team" << true << true;
        QTest::newRow("leader alone") << "g-empty" << true << false;
        // For a plain member the edit button is hidden yet enabled: being enabled follows from the
        // members present, being shown from the leader flag.
        QTest::newRow("member") << "g-big" << false << true;
    }

    void headerButtons()
    {
        QFETCH(QString, groupId);
        QFETCH(bool, leader);
        QFETCH(bool, editEnabled);
        QVERIFY(showGroup(groupId, QStringLiteral("群"), leader));
        // isHidden looks at the widget's own state, so the result doesn't depend on whether its
        // parents are on screen.
        QCOMPARE(!button("pushButton_edit")->isHidden(), leader);
        QCOMPARE(!button("pushButton_add")->isHidden(), leader);
        QCOMPARE(button("pushButton_edit")->isEnabled(), editEnabled);
        QCOMPARE(button("pushButton_edit")->text(), QStringLiteral("删除"));
        QVERIFY(list->findChild<QWidget*>(QStringLiteral("buttom_widget"))->isHidden());
    }

    // Edit mode over rows of the user (by userId and by mobile), a member without userId and two others:
    // locked rows stay out of every selection; select all, unchecking, the counter, a card's removal by
    // mobile, and the removal question with its body.
    void editMode()
    {
        // The first row matches the user by userId only, the second by mobile only, and the third
        // has no userId. The last two can be removed, and 20001 also lacks the invite right.
        const QJsonArray rows{member(f.user.userId, QStringLiteral("13800000009")), member(QStringLiteral("x9"), f.user.account),
                              member(QString(), QStringLiteral("13711112222")), member(QStringLiteral("20002"), QStringLiteral("13700020002")),
                              member(QStringLiteral("20001"), QStringLiteral("13700020001"), false)};
        // Answers the first load only; the reload after the removal gets the service's own
        // members.
        service().script(listPath(QStringLiteral("g-team")), ScriptedAnswer::status(200, page(rows)));
        QVERIFY(showGroup(QStringLiteral("g-team"), QStringLiteral("项目组"), true));
        QCOMPARE(userIds(), (QStringList{f.user.userId, "x9", "", "20002", "20001"}));
        // Outside edit mode a click opens the card, or refuses a member without the right.
        QSignalSpy clicked(list, &AddrBookGroupContactList::itemClicked);
        clickRow(rowOf("13700020002"));
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.at(0).at(0).value<GroupBean>().groupId, QStringLiteral("g-team"));
        clickRow(rowOf("13700020001"));
        QCOMPARE(clicked.count(), 1);
        QTRY_VERIFY(ShownToUser::toasts().contains(QStringLiteral("您的权限不足")));

        button("pushButton_edit")->click();
        QCOMPARE(button("pushButton_edit")->text(), QStringLiteral("完成"));
        QVERIFY(!button("pushButton_add")->isEnabled());
        QVERIFY(!list->findChild<QWidget*>(QStringLiteral("buttom_widget"))->isHidden());
        auto state = [this](const char* mobile) { return rowOf(QString::fromLatin1(mobile))->checkState(); };
        // Three of five rows are locked: the user twice, and the member without userId, whom a
        // removal request made of userIds couldn't name.
        QCOMPARE(state("13800000009"), int(CheckBox::UncheckedDisabled));
        QCOMPARE(state("13800000001"), int(CheckBox::UncheckedDisabled));
        QCOMPARE(state("13711112222"), int(CheckBox::UncheckedDisabled));
        clickRow(rowOf("13800000009"));
        QCOMPARE(state("13800000009"), int(CheckBox::UncheckedDisabled));

        allBox()->setState(CheckBox::Checked, true);
        // Only two of the five rows are taken. 20001 is among them, so the missing invite right
        // blocks the card but not the removal. The keys come sorted, although 20002 stands first
        // in the list.
        QCOMPARE(QStringList(list->selection().keys()), (QStringList{"20001", "20002"}));
        QCOMPARE(counter(), QStringLiteral("已选择：2"));
        clickRow(rowOf("13700020002"));
        QCOMPARE(QStringList(list->selection().keys()), QStringList{"20001"});
        QCOMPARE(allBox()->state(), int(CheckBox::Unchecked));
        QCOMPARE(counter(), QStringLiteral("已选择：1"));
        clickRow(rowOf("13700020002"));
        // Checking the last selectable row sets the box again, so locked rows don't count towards
        // "all".
        QCOMPARE(allBox()->state(), int(CheckBox::Checked));
        QCOMPARE(counter(), QStringLiteral("已选择：2"));
        // The member card names the removed member by mobile.
        list->removeMember(QStringLiteral("13700020001"));
        QCOMPARE(QStringList(list->selection().keys()), QStringList{"20002"});
        QCOMPARE(counter(), QStringLiteral("已选择：1"));
        // (The host reloads after a removal; here the row, still checked, is checked again.)
        clickRow(rowOf("13700020001"));
        // The click before this one only unchecks the row, which had already left the selection;
        // this one checks it and brings the counter from 1 back to 2.
        clickRow(rowOf("13700020001"));
        QCOMPARE(counter(), QStringLiteral("已选择：2"));

        button("pushButton")->click();
        TipsWidget* box = waitForBox();
        QVERIFY(box);
        QCOMPARE(ShownToUser::titleOf(box), QStringLiteral("您确认将选中的成员移出\"项目组\"群组吗？"));
        press(box, "pushButton_right");
        const auto sent = service().waitForRequest(QStringLiteral("/middle/contact/group/g-team/user/delete"), TestWaits::kEventMs);
        QVERIFY(sent);
        QCOMPARE(sent->json(), (QJsonObject{{"userIdList", QJsonArray{"20001", "20002"}}}));
        QTRY_VERIFY(ShownToUser::toasts().contains(QStringLiteral("操作成功")));
        // Of the service's four members, 20001 and 20002 are gone. The scripted rows don't come
        // back, which shows that the list was really loaded again.
        QTRY_COMPARE(userIds(), (QStringList{"10001", "20003"}));
        QVERIFY(list->isEditMode());
        QVERIFY(list->selection().isEmpty());
        QCOMPARE(counter(), QStringLiteral("已选择：0"));
        // Nothing selected: "确定" asks nothing.
        button("pushButton")->click();
        QTest::qWait(100);
        QVERIFY(!ShownToUser::openBox());
    }

    // Adding: the picker is offered below 300 members, the members picked go in their order, and the
    // service refuses a group beyond 300.
    void add()
    {
        QVERIFY(showGroup(QStringLiteral("g-299"), QStringLiteral("年会筹备组"), true));
        QSignalSpy offered(list, &AddrBookGroupContactList::showAddContactsSignal);
        int shownTotal = 0;
        int shownMembers = 0;
        // The map arrives as a pointer, so its size is read while the signal is being delivered
        // and not from the spy afterwards.
        connect(list, &AddrBookGroupContactList::showAddContactsSignal, this, [&](QMap<QString, GroupBean>* m, int total) {
            shownTotal = total;
            shownMembers = m->size();
        });
        button("pushButton_add")->click();
        QCOMPARE(offered.count(), 1);
        QCOMPARE(shownTotal, 299);
        // The total counts the whole group, but the map carries only the 50 members loaded so far.
        QCOMPARE(shownMembers, 50);

        GroupBean a;
        a.userId = QStringLiteral("90001");
        a.mobile = QStringLiteral("13790000001");
        a.userName = QStringLiteral("新人甲");
        GroupBean b = a;
        b.userId = QStringLiteral("90002");
        b.mobile = QStringLiteral("13790000002");
        b.userName = QStringLiteral("新人乙");
        const QString addPath = QStringLiteral("/middle/contact/group/g-299/user/add");
        // The higher id goes first, so a request sorted by id would fail the order check. 299 and
        // 2 make 301, one beyond the limit.
        list->addContactsToGroupContactListSlot({b, a});
        const auto refused = service().waitForRequest(addPath, TestWaits::kEventMs);
        QVERIFY(refused);
        const QJsonArray order = refused->json().value(QStringLiteral("groupUserList")).toArray();
        QCOMPARE(order.at(0).toObject(), (QJsonObject{{"mobile", "13790000002"}, {"userId", "90002"}, {"userName", "新人乙"}}));
        QCOMPARE(order.at(1).toObject().value(QStringLiteral("userId")).toString(), QStringLiteral("90001"));
        QTRY_COMPARE(ShownToUser::openBoxTitle(), QStringLiteral("群成员不能超过300人"));
        ShownToUser::clear();

        list->addContactsToGroupContactListSlot({a});
        // The refused request is already recorded on this path, hence the 1. This time 299 and 1
        // make exactly 300, which is accepted.
        QVERIFY(service().waitForRequest(addPath, TestWaits::kEventMs, 1));
        QTRY_VERIFY(ShownToUser::toasts().contains(QStringLiteral("操作成功")));
        QTRY_COMPARE(list->total(), 300);
        button("pushButton_add")->click();
        // At 300 the click only shows the toast, so the count of offers stays at 1.
        QCOMPARE(offered.count(), 1);
        QVERIFY(ShownToUser::toasts().contains(QStringLiteral("您添加的成员已达上限")));
    }

    // A failed page leaves the rows in place and the same page is asked again; failures the common
    // handling tells (a dropped connection) add no box of the page and hold nothing back.
    void failedPage_data()
    {
        QTest::addColumn<bool>("dropped");
        QTest::newRow("500 with msg") << false;
        QTest::newRow("connection dropped") << true;
    }

    void failedPage()
    {
        QFETCH(bool, dropped);
        QVERIFY(showGroup(QStringLiteral("g-299"), QStringLiteral("年会筹备组"), true));
        const QString path = listPath(QStringLiteral("g-299"));
        // Scripted after page 1 has arrived, so the failure hits page 2.
        service().script(path, dropped ? ScriptedAnswer::dropConnection() : ScriptedAnswer::error(500, 500, QStringLiteral("服务繁忙")));
        scrollToEnd();
        QTRY_COMPARE(pending(), 0);
        // The service's msg becomes the title of a box. A dropped connection has no msg, so a box
        // made by the page would show up with an empty title.
        if (!dropped)
            QTRY_COMPARE(ShownToUser::openBoxTitle(), QStringLiteral("服务繁忙"));
        else
            QVERIFY(!ShownToUser::openBoxTitles().contains(QString()));
        QCOMPARE(list->rows().size(), 50);
        ShownToUser::clear();
        // The bar may still stand at its end, so the retry depends on the signal that scrollToEnd
        // emits itself.
        scrollToEnd();
        QTRY_COMPARE(list->rows().size(), 100);
        const auto sent = service().requests(path);
        // Index 0 is page 1. The failed request and its retry both ask for page 2, so the page
        // number moves on only after a success.
        QCOMPARE(sent.at(1).json().value(QStringLiteral("page")).toInt(), 2);
        QCOMPARE(sent.at(2).json().value(QStringLiteral("page")).toInt(), 2);
    }
};

// Supplies main with a QApplication and runs the private slots. The moc file has to be included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TstGroupMembers)
#include "tst_groupmembers.moc"

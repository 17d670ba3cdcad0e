// The address book's page, its search and its frequent-contacts and personal-groups pages against the
// local service over TLS: the search debounce and its stale answers, the network lookup of a number,
// leaving a group and calling a hit from the card, navigation and reset, frequent contacts paged,
// opened, selected, deleted and added, personal groups opened, searched and created.
#include "AccountNumbers.h"
#include "Book/AddrBook.h"
#include "Book/AddrBookCommon.h"
#include "Book/AddrBookGlobalSearchItem.h"
#include "Book/AddrBookGroup.h"
#include "Book/AddrBookGroupContactList.h"
#include "Book/AddrBookGroupList.h"
#include "Book/AddrBookMultiSelect.h"
#include "Book/AddrBookMyCompany.h"
#include "Book/BookCompanyGroup.h"
#include "Book/ContactInputBtn.h"
#include "Book/ContactMultiSelectEmpty.h"
#include "Book/DetailContact.h"
#include "Book/DirBottons.h"
#include "Book/DirButton.h"
#include "Book/ItemContact.h"
#include "Book/SearchBook.h"
#include "Book/SearchContactDetail.h"
#include "Book/SearchItemContact.h"
#include "Book/SearchListWidget.h"
#include "ContactPageFixture.h"
#include "ContactSeed.h"
#include "DataCenter.h"
#include "Find.h"
#include "HeldRequests.h"
#include "Model/LoginInfoBean.h"
#include "Main/MainWindow.h"
#include "MeetEngineStandIn.h"
#include "Services/JoinMeetingDlgHandler.h"
#include "ShownToUser.h"
#include "Tools/list/MListWidget.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/widgets/ButtonWithIcon.h"
#include "Tools/widgets/CheckBox.h"
#include "Tools/widgets/LineEditWithIcon.h"
#include "Tools/widgets/QContextMenuEdit.h"
#include "Tools/widgets/TipsWidget.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {
// The paths are compared with those the service records, so they have to match the requests to the
// letter. The "0" in kFrequentList is the group id that the frequent contacts carry.
const QString kSearch = QStringLiteral("/middle/contact/user/search");
const QString kFrequentList = QStringLiteral("/middle/contact/private/0/user/list");
const QString kGroupList = QStringLiteral("/middle/contact/group/list");
const QString kSearchIcon = QStringLiteral(":/res/main/meet/meet_plan/search.png");

// Runs the event loop until a box is open, because a box may appear some time after the click or
// signal that asks for it. Gives null when none has opened within TestWaits::kEventMs.
TipsWidget* waitForBox()
{
    if (!QTest::qWaitFor([] { return ShownToUser::openBox() != nullptr; }, TestWaits::kEventMs))
        return nullptr;
    return ShownToUser::openBox();
}

// Clicks a button of the box by its object name: in these tests "pushButton_left" cancels and
// "pushButton_right" confirms. A name that is not found is passed over silently, so a test notices
// it by the missing effect. The box itself must not be null.
void press(TipsWidget* box, const char* which)
{
    if (auto* b = box->findChild<QPushButton*>(QString::fromLatin1(which)))
        b->click();
}

// Builds a contact whose values all follow from n: 3 gives the name "常用3", the user id "70003",
// the number "13500000003" and the member id "m0003". The padding to four digits keeps the numbers
// at 11 digits up to n = 9999. Without a userId the contact's row is locked in edit mode.
QJsonObject frequentContact(int n, bool withUserId = true)
{
    QJsonObject c = ContactSeed::person(QStringLiteral("常用%1").arg(n), QString::number(70000 + n), QStringLiteral("1350000%1").arg(n, 4, 10, QLatin1Char('0')),
                                        QStringLiteral("DESKTOP_CLIENT"));
    c.insert(QStringLiteral("memberId"), QStringLiteral("m%1").arg(n, 4, 10, QLatin1Char('0')));
    c.insert(QStringLiteral("groupId"), QStringLiteral("0"));
    if (!withUserId)
        c.remove(QStringLiteral("userId"));
    return c;
}
} // namespace

// One host window and one local service serve the whole run, while init() builds a new page for
// each test and cleanup() deletes it. A test acts on the page, waits with settled() or
// searchSettled(), then checks both what the page shows and which requests the service recorded.
class TstAddrBookPages : public QObject
{
    Q_OBJECT

    ContactPageFixture f;
    // Made in init() and deleted in cleanup(), so it is null between tests. The host is its
    // parent.
    AddrBook* book = nullptr;

    LocalService& service() { return f.service.service; }
    static LoginInfoBean* user() { return DataCenter::instance()->userInfo; }

    // Adds up the unanswered requests of the HttpRequrest objects found anywhere below the page.
    // The tree is searched anew on each call, so pages created on first use are counted too; a
    // request owned by an object outside the page's tree is not.
    int pending() const
    {
        int n = 0;
        for (HttpRequrest* r : book->findChildren<HttpRequrest*>())
            n += r->pendingCount();
        return n;
    }
    // Returns at once when nothing is pending, so it cannot wait for a request that is yet to be
    // sent. Where a request follows later, as after a confirmed box, the tests first wait for it
    // to reach the service and call this afterwards.
    bool settled() { return QTest::qWaitFor([this] { return pending() == 0; }, TestWaits::kEventMs); }

    // The inner line edit of the search box, which is the widget that takes the text and the keys.
    QLineEdit* field() const { return book->searchBox()->lineEdit(); }
    // One character at a time, as typing changes the field.
    void type(const QString& text)
    {
        // insert() works at the cursor, so a second call continues the text: "张三" followed by "四"
        // gives "张三四". The field reports a change per character, which is what restarts the
        // debounce.
        for (const QChar c : text)
            field()->insert(QString(c));
    }
    // The index of the left stack, to be compared with AddrBook::Navigation, Results or NoResult.
    int leftView() const { return Find::child<QStackedWidget>(book, QStringLiteral("stackedWidgetLeft"))->currentIndex(); }

    // The search debounce has ended and what it sent is answered.
    bool searchSettled()
    {
        // The order matters: the request goes out when the timer ends, so asking for pending
        // requests first would find none and return too early.
        return QTest::qWaitFor([this] { return !book->searchTimer()->isActive(); }, TestWaits::kEventMs) && settled();
    }

    // The keywords of the searches sent since the last clearRequests(), oldest first, so that one
    // comparison checks their number, order and content.
    QStringList keywords() { return requestField(kSearch, "keyword"); }
    // Reads one field from the body of each request recorded for the path. Numbers become text, so
    // page 2 reads "2"; a missing field gives an empty text, just like a field that was sent
    // empty.
    QStringList requestField(const QString& path, const char* key)
    {
        QStringList out;
        for (const RecordedRequest& r : service().requests(path))
            out << r.json().value(QLatin1String(key)).toVariant().toString();
        return out;
    }

    // The search list's rows by object name and shown text.
    QStringList resultRows() const
    {
        // A hit reads like "MYCONTACT:张三", where the object name tells the kind of hit. The name
        // comes from the row's record and not from its label. Rows with another widget, or with
        // none, are left out.
        QStringList out;
        QListWidget* list = book->searchList()->list();
        for (int i = 0; i < list->count(); ++i) {
            QWidget* w = list->itemWidget(list->item(i));
            if (auto* hit = qobject_cast<SearchItemContact*>(w))
                out << w->objectName() + QLatin1Char(':') + hit->contact().userName;
            else if (qobject_cast<AddrBookGlobalSearchItem*>(w))
                out << lookupRow(w);
        }
        return out;
    }

    // The lookup row as "lookup:<its caption>:<the number it carries>" (the shown text may be elided).
    static QString lookupRow(QWidget* row)
    {
        // The caption is the label's text up to the first blank, and the number is the tooltip
        // without its markup. The caption "全网搜索:" and the number 13911112222 give
        // "lookup:全网搜索:13911112222".
        auto* label = row->findChild<QLabel*>(QStringLiteral("label_content"));
        QString tip = label->toolTip();
        tip.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
        return QStringLiteral("lookup:%1%2").arg(label->text().section(QLatin1Char(' '), 0, 0), tip);
    }

    // The row is scrolled into view first, because its rectangle is given in viewport coordinates
    // and would otherwise lie outside the visible part. The click is sent to the viewport itself
    // and so takes the list's own way of handling a click, not that of the row's widget.
    void clickRow(QListWidget* list, int row)
    {
        list->scrollToItem(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }

    // setValue() signals nothing when the bar already stands at its maximum, so the signal is also
    // emitted by hand. When the bar does move, one call therefore signals the end twice, and the
    // page has to cope with that.
    void scrollToEnd(QListWidget* list)
    {
        QScrollBar* bar = list->verticalScrollBar();
        bar->setValue(bar->maximum());
        emit bar->valueChanged(bar->value());
    }

    // Replaces the frequent contacts of the signed-in account. The section is written back as a
    // whole, so it is read first and the other accounts and contact data are carried over. The
    // page sees the change on its next load, which is why the tests call resetView() and settled()
    // afterwards.
    void setFrequent(const QJsonArray& contacts)
    {
        QJsonObject c = service().data().section(QStringLiteral("contacts"));
        QJsonObject frequent = c.value(QStringLiteral("frequent")).toObject();
        frequent.insert(f.user.account, contacts);
        c.insert(QStringLiteral("frequent"), frequent);
        service().data().setSection(QStringLiteral("contacts"), c);
    }

    // The frequent-contacts page, which is the one shown after a reset.
    AddrBookCommon* common() const { return book->commonPage(); }
    QListWidget* commonList() const { return common()->listWidget(); }
    // The search starts at the bottom bar and not at the page, so that a check box of the same
    // name elsewhere on the page cannot be taken for "全选".
    CheckBox* selectAll() const { return common()->findChild<QWidget*>(QStringLiteral("buttom_widget"))->findChild<CheckBox*>(QStringLiteral("checkBox")); }

    // A click on a navigation entry; one clicked just before takes no click for half a second.
    bool choose(int entry)
    {
        // click() on a disabled button does nothing, so the entry has to be enabled again first;
        // false means that it stayed disabled. The entries are 0 frequent contacts, 1 personal
        // groups, 2 company, 3 department and 4 company groups.
        if (!QTest::qWaitFor([this, entry] { return book->searchBook()->entry(entry)->isEnabled(); }, TestWaits::kEventMs))
            return false;
        book->searchBook()->entry(entry)->click();
        return true;
    }

private slots:
    void initTestCase()
    {
        // The start fills in the error text, which then becomes the failure message in place of a
        // bare "false".
        QString error;
        QVERIFY2(f.startWithHost(QSize(896, 640), &error), qPrintable(error));
    }

    void init()
    {
        // The contacts and the user's right are set before the page exists, because resetView()
        // loads from them. The right sits in the shared user record, and enterpriseRight() may
        // have left it false.
        f.resetContacts();
        user()->userFunction.canEnterpriseContacts = true;
        book = new AddrBook(f.host.get());
        book->setGeometry(0, 0, 896, 640);
        book->show();
        book->resetView();
        QVERIFY(settled());
        // Clearing has to follow settled(): the tests count from zero, and an answer still out
        // from the first load would blur that. The first page of frequent contacts is thus loaded
        // but not on record.
        service().clearRequests();
    }

    void cleanup()
    {
        // Qt runs cleanup() after a failed test as well, so a request may still be held back here.
        // It has to be released before the wait below, since pending() would not reach zero
        // otherwise.
        f.held->release();
        QTRY_COMPARE(pending(), 0);
        // The page goes once its requests are answered, so no answer arrives during or after its
        // deletion. Boxes and toasts are cleared last, so that the next test finds just its own.
        delete book;
        book = nullptr;
        ShownToUser::clear();
    }

    void cleanupTestCase()
    {
        f.stop();
    }

    // One or two digits send nothing; three send one request a second after the last key; letters are
    // searched; a fourth key within the second makes one request of all four; Return restarts the second.
    void searchDebounce_data()
    {
        // "sent" lists the keywords the service should receive; an empty list stands for no
        // request.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("1") << "1" << QStringList{};
        QTest::newRow("12") << "12" << QStringList{};
        QTest::newRow("123") << "123" << QStringList{"123"};
        QTest::newRow("ab") << "ab" << QStringList{"ab"};
        QTest::newRow("abc then d") << "abcd" << QStringList{"abcd"};
        // The blanks are trimmed from the keyword that is sent, while the field keeps them.
        QTest::newRow("blanks around") << "  张三 " << QStringList{"张三"};
    }

    void searchDebounce()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, sent);
        type(typed);
        // Taken after the last character, since that one started the delay that counts.
        const qint64 lastKey = QDateTime::currentMSecsSinceEpoch();
        // The timer runs exactly when something will be sent, so "12" must not even start it.
        QCOMPARE(book->searchTimer()->isActive(), !sent.isEmpty());
        QVERIFY(searchSettled());
        // One keyword for "abcd" shows that the earlier characters sent nothing of their own.
        QCOMPARE(keywords(), sent);
        // The service notes the arrival on the same machine's clock, so the two times can be
        // compared. The 20 ms leave room for a timer that fires slightly early and for rounding.
        if (!sent.isEmpty())
            QVERIFY(service().requests(kSearch).at(0).receivedAtMs - lastKey >= AddrBook::kSearchDelayMs - 20);
    }

    void returnRestartsDelay()
    {
        type(QStringLiteral("张三"));
        // Lets part of the delay pass first, so that a restart can be told from a timer that
        // simply keeps running.
        QTRY_VERIFY(book->searchTimer()->remainingTime() < 700);
        QTest::keyClick(field(), Qt::Key_Return);
        const qint64 returned = QDateTime::currentMSecsSinceEpoch();
        // The remaining time was below 700 ms before the key, and only a restart can raise it
        // above that.
        QVERIFY(book->searchTimer()->remainingTime() > 700);
        QVERIFY(searchSettled());
        QCOMPARE(keywords(), QStringList{"张三"});
        // Measured from Return and not from the last character, so a request sent at the end of
        // the first delay would fail here.
        QVERIFY(service().requests(kSearch).at(0).receivedAtMs - returned >= AddrBook::kSearchDelayMs - 20);
    }

    // Clearing shows the navigation at once; the delay already running sends nothing.
    void clearingShowsNavigation()
    {
        // A finished search comes first, so that there are results on show for the clearing to
        // take away.
        type(QStringLiteral("张三"));
        QVERIFY(searchSettled());
        QCOMPARE(leftView(), int(AddrBook::Results));
        type(QStringLiteral("四"));
        // The field now holds "张三四" and its search is waiting, so clear() meets a running delay.
        QVERIFY(book->searchTimer()->isActive());
        field()->clear();
        QCOMPARE(leftView(), int(AddrBook::Navigation));
        QCOMPARE(book->searchList()->list()->count(), 0);
        // Waits out that delay. The keywords then still hold just the first search, and the
        // navigation has not been replaced.
        QVERIFY(searchSettled());
        QCOMPARE(keywords(), QStringList{"张三"});
        QCOMPARE(leftView(), int(AddrBook::Navigation));
    }

    // The answer for an older keyword, still out when a newer search is sent, is never shown.
    void olderAnswerDropped()
    {
        // The test is for the exact keyword "张", so the later search for "张三" is not held and its
        // answer overtakes the first.
        f.held->hold(kSearch, [](const QJsonObject& body) { return body.value(QStringLiteral("keyword")).toString() == QStringLiteral("张"); });
        type(QStringLiteral("张"));
        // The first search has to be out before the next character comes; typed within the delay,
        // both characters would make a single request and there would be no older answer.
        QTRY_VERIFY(!book->searchTimer()->isActive() && pending() > 0);
        type(QStringLiteral("三"));
        QTRY_VERIFY(book->searchList()->keyword() == QStringLiteral("张三") && !resultRows().isEmpty());
        const QStringList shown = resultRows();
        // The older answer now arrives after the newer one, and the rows noted above must stay as
        // they are.
        f.held->release();
        // Two recorded keywords prove that the older search really was sent.
        QTRY_COMPARE(keywords().size(), 2);
        QVERIFY(searchSettled());
        QCOMPARE(resultRows(), shown);
        QCOMPARE(book->searchList()->keyword(), QStringLiteral("张三"));
    }

    // A user without the enterprise right sees neither enterprise results nor the enterprise entries.
    void enterpriseRight_data()
    {
        QTest::addColumn<bool>("right");
        QTest::addColumn<QStringList>("kinds");
        QTest::newRow("with") << true << QStringList{"MYCONTACT", "ENTERPRISE", "GROUP"};
        QTest::newRow("without") << false << QStringList{"MYCONTACT", "GROUP"};
    }

    void enterpriseRight()
    {
        QFETCH(bool, right);
        QFETCH(QStringList, kinds);
        user()->userFunction.canEnterpriseContacts = right;
        // The right was changed after the page was built, and the reset makes the page apply it.
        book->resetView();
        QVERIFY(settled());
        // isVisibleTo() asks whether the entry would show if the page did, so the result does not
        // depend on the state of the windows above.
        for (int entry : {2, 3, 4})
            QCOMPARE(book->searchBook()->entry(entry)->isVisibleTo(book), right);
        type(QStringLiteral("张三"));
        QVERIFY(searchSettled());
        QStringList shownKinds;
        for (const QString& row : resultRows()) {
            // Takes the kind in front of the colon, "MYCONTACT" from "MYCONTACT:张三". Each kind is
            // kept once, where it first appears, so the comparison also checks the order of the
            // sections.
            const QString kind = row.section(QLatin1Char(':'), 0, 0);
            if (!shownKinds.contains(kind))
                shownKinds << kind;
        }
        QCOMPARE(shownKinds, kinds);
    }

    // Without a hit: a phone number offers the network lookup, anything else is "搜索无结果".
    void noHit_data()
    {
        // An empty second column stands for the "搜索无结果" view. The last row has 11 digits as well,
        // but the blanks between them keep it from counting as a number.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("lookupRow");
        QTest::newRow("11 digits") << "13911112222" << "lookup:全网搜索:13911112222";
        QTest::newRow("9 digits") << "139111122" << "";
        QTest::newRow("blank inside") << "138 0000 0000" << "";
    }

    void noHit()
    {
        // The fetched text hides the helper of the same name within this test; resultRows() still
        // uses the helper.
        QFETCH(QString, typed);
        QFETCH(QString, lookupRow);
        type(typed);
        QVERIFY(searchSettled());
        if (lookupRow.isEmpty()) {
            QCOMPARE(leftView(), int(AddrBook::NoResult));
            QCOMPARE(book->emptyResult()->text(), QStringLiteral("搜索无结果"));
        } else {
            QCOMPARE(leftView(), int(AddrBook::Results));
            QCOMPARE(resultRows(), QStringList{lookupRow});
        }
    }

    // The lookup sends the number the row carries as one segment; "{}" in any spacing is nobody; a hit
    // without a name shows its number, one of another enterprise opens its card; an answer for a number
    // the field no longer holds is not shown.
    void networkLookup_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QByteArray>("answer"); // empty: the service's own
        QTest::addColumn<QString>("shown");     // "" for "搜索无结果"
        QTest::newRow("nobody") << "13911112222" << QByteArray("{}") << "";
        QTest::newRow("nobody, spaced") << "13911112222" << QByteArray("{ \n }") << "";
        QTest::newRow("no name") << "13911113333" << QByteArray(R"({"userId":"77","mobile":"13911113333","enterpriseId":"E1001","isInvite":true})")
                                 << "GLOBALSEARCH:13911113333";
        QTest::newRow("another enterprise") << "13700090001" << QByteArray() << "GLOBALSEARCH:远方用户";
    }

    void networkLookup()
    {
        QFETCH(QString, number);
        QFETCH(QByteArray, answer);
        QFETCH(QString, shown);
        const QString path = QStringLiteral("/middle/contact/user/%1/simple/info").arg(number);
        // A scripted answer takes the place of the service's own for this path. The last row
        // leaves it empty and so gets what the service itself knows about the number.
        if (!answer.isEmpty())
            service().script(path, ScriptedAnswer::status(200, answer));
        type(number);
        QVERIFY(searchSettled());
        QCOMPARE(resultRows(), QStringList{QStringLiteral("lookup:全网搜索:") + number});
        clickRow(book->searchList()->list(), 0);
        // The request has to be on record before it is read with at(0) below.
        QTRY_VERIFY(service().requestCount(path) > 0);
        QVERIFY(settled());
        // Compares the target as it was sent, so a query or an escape added to the path would
        // show.
        QCOMPARE(service().requests(path).at(0).target, path);
        if (shown.isEmpty()) {
            QCOMPARE(leftView(), int(AddrBook::NoResult));
            QCOMPARE(book->emptyResult()->text(), QStringLiteral("搜索无结果"));
            return;
        }
        QCOMPARE(leftView(), int(AddrBook::Results));
        // For the answer without a name the row reads "GLOBALSEARCH:13911113333". As resultRows()
        // reads the record, the number has been put in as the contact's name and is not merely
        // drawn.
        QCOMPARE(resultRows(), QStringList{shown});
        // The lookup row has been replaced by the hit, so the same position now opens the card. A
        // contact that may not be opened would raise a toast instead.
        clickRow(book->searchList()->list(), 0);
        QVERIFY(ShownToUser::toasts().isEmpty());
        QTRY_VERIFY(Find::child<SearchContactDetail>(book, QStringLiteral("SearchContactDetail")) && Find::child<SearchContactDetail>(book, QStringLiteral("SearchContactDetail"))->isVisible());
        QCOMPARE(Find::child<SearchContactDetail>(book, QStringLiteral("SearchContactDetail"))->contactType(), GlobalSearchContact);
    }

    // Every account of the service that the user's own searches do not reach is found by its number:
    // the seeded accounts of every kind and one made by a first login.
    void accountsFoundByNumber_data() { AccountNumbers::rows(); }
    void accountsFoundByNumber()
    {
        QFETCH(QString, number);
        QFETCH(bool, madeByLogin);
        QFETCH(QString, name);
        // The account is made before its number is typed, so the service knows it by the time the
        // lookup asks.
        if (madeByLogin)
            QVERIFY(!service().data().createAccount(number).isEmpty());
        const QString path = QStringLiteral("/middle/contact/user/%1/simple/info").arg(number);
        type(number);
        QVERIFY(searchSettled());
        // The lookup row stands alone, which shows that the ordinary search did not find the
        // account.
        QCOMPARE(resultRows(), QStringList{QStringLiteral("lookup:全网搜索:") + number});
        clickRow(book->searchList()->list(), 0);
        QTRY_VERIFY(service().requestCount(path) > 0);
        QVERIFY(settled());
        QCOMPARE(leftView(), int(AddrBook::Results));
        QCOMPARE(resultRows(), QStringList{QStringLiteral("GLOBALSEARCH:") + name});
    }

    // The field changes while the lookup is out: its answer is not shown over the new search.
    void lookupForAnotherNumberDropped()
    {
        const QString number = QStringLiteral("13700090001");
        const QString path = QStringLiteral("/middle/contact/user/%1/simple/info").arg(number);
        type(number);
        QVERIFY(searchSettled());
        clickRow(book->searchList()->list(), 0);
        // Two digits start no search: the lookup's answer is all that could still change the list.
        field()->setText(QStringLiteral("12"));
        // No delay is running for "12", so this waits for the answer to the lookup.
        QVERIFY(searchSettled());
        // The lookup was sent, so the unchanged row below means that its answer was dropped and
        // not that there was none.
        QCOMPARE(service().requestCount(path), 1);
        QCOMPARE(keywords(), QStringList{number});
        QCOMPARE(resultRows(), QStringList{QStringLiteral("lookup:全网搜索:") + number});
        // A row carrying something that is no number sends nothing.
        emit book->searchList()->searchGlobalUnique(QStringLiteral("1391111/2222"));
        // The slash would split the number into two path segments, so the row's text is refused
        // before a request is made.
        QVERIFY(settled());
        QCOMPARE(service().requestCount(QStringLiteral("/middle/contact/user/1391111/2222/simple/info")), 0);
    }

    // The card's two actions: "取消" sends nothing; leaving sends the group id as one segment and reloads
    // the pages; a confirmed call starts a meeting of the user and the contact.
    void leaveAndCall()
    {
        // The signed-in user as a member of a group he has joined, which is the record a group hit
        // carries.
        GroupBean member;
        member.userId = user()->userId;
        member.userName = user()->username;
        member.mobile = user()->account;
        member.groupId = QStringLiteral("g_joined_1");
        member.groupName = QStringLiteral("读书_会");
        member.isInvite = true;
        // The slot is called directly with the record a clicked hit would hand over, so no search
        // is needed to open the card.
        book->searchGlobalDetailWidgetSlot(QVariant::fromValue(member), GroupContact);
        SearchContactDetail* card = Find::child<SearchContactDetail>(book, QStringLiteral("SearchContactDetail"));
        QTRY_VERIFY(card->isVisible());
        const QString leave = QStringLiteral("/middle/contact/group/g_joined_1/user/leave");

        // The card's signal is emitted by hand, which lets the test choose the record that goes
        // with it; further down it carries an altered group id.
        emit card->LeaveGroup(card->contact());
        TipsWidget* box = waitForBox();
        QVERIFY(box);
        QCOMPARE(ShownToUser::titleOf(box), QStringLiteral("您确定退出\"读书_会\"群组吗？"));
        press(box, "pushButton_left");
        QVERIFY(settled());
        // Both the box and its title have been checked, so the zero here comes from "取消" and not
        // from a box that failed to open.
        QCOMPARE(service().requestCount(leave), 0);

        emit card->LeaveGroup(card->contact());
        box = waitForBox();
        press(box, "pushButton_right");
        QTRY_VERIFY(service().requestCount(leave) > 0);
        // The reload follows the answer, so it is waited for separately; settled() alone could
        // return in the gap between the two.
        QTRY_VERIFY(service().requestCount(kFrequentList) > 0);
        QVERIFY(settled());

        // A group id of the service's own making arrives whole.
        service().clearRequests();
        // The id holds characters with a meaning in a URL: unescaped, "/" would start a new
        // segment, "?" the query and "#" the fragment. The path the service records must hold the
        // id complete, blank and dots included.
        EnterpriseContactBean odd = card->contact();
        odd.groupId = QStringLiteral("家/群?#1 ..");
        emit card->LeaveGroup(odd);
        press(waitForBox(), "pushButton_right");
        QTRY_VERIFY(service().requestCount(QStringLiteral("/middle/contact/group/家/群?#1 ../user/leave")) > 0);
        // The service refuses this request, and its reason is shown as the title of a box. That
        // box is cleared so that the next waitForBox() finds the one for the call.
        QTRY_COMPARE(ShownToUser::openBoxTitle(), QStringLiteral("群主不能退出群组"));
        ShownToUser::clear();

        MeetEngineStandIn::start();
        EnterpriseContactBean contact;
        contact.userId = QStringLiteral("20001");
        contact.userName = QStringLiteral("张三");
        contact.mobile = QStringLiteral("13700020001");
        contact.corpId = QStringLiteral("C1001");
        contact.email = QStringLiteral("20001@example.invalid");
        contact.businessTypes = QStringList{QStringLiteral("VIVID_ROOM")};
        emit card->CreateCall(contact);
        box = waitForBox();
        QCOMPARE(ShownToUser::titleOf(box), QStringLiteral("确定与该用户发起视频会议吗？"));
        press(box, "pushButton_left");
        QVERIFY(settled());
        // The call begins with the pre-check, so none on record means that "取消" stopped it before
        // the first request.
        QCOMPARE(service().requestCount(QStringLiteral("/middle/meeting/preCheck")), 0);
        emit card->CreateCall(contact);
        press(waitForBox(), "pushButton_right");
        // The attendees reach the engine after several steps that follow the confirmation, so the
        // test waits for the result and not for a request.
        QTRY_VERIFY(!MeetEngineStandIn::lastCreateAttendees().isEmpty());
        // An attendee reads "name|userId|corpId", with the user first and the contact second.
        QCOMPARE(MeetEngineStandIn::lastCreateAttendees(),
                 (QStringList{user()->username + "|" + user()->userId + "|" + user()->corpId, QStringLiteral("张三|20001|C1001")}));
        // The contact's type, derived from a record whose businessTypes holds VIVID_ROOM. value()
        // gives an empty text for a list that is too short, so the check fails without an
        // out-of-range access.
        QCOMPARE(MeetEngineStandIn::lastCreateAttendeeTypes().value(1), QStringLiteral("7"));
        // The engine state and the handler outlive this test, unlike the page, so they are put
        // back here for the tests that follow.
        meetsdkcontrol::reset();
        meetsdkcontrol::setLoginState(2);
        JoinMeetingDlgHandler::instance()->resetCreateState();
    }

    // The content pages, created on first use at varying positions, are shown by what they are; a reset
    // goes back to the navigation, the frequent contacts and the first entry; a card stays docked.
    void navigation()
    {
        // The order differs from that of the entries, so a page's place in the stack need not
        // equal its entry number. Entries 3, 2 and 1 come twice, which covers both the first use
        // and the return to a page already made.
        const QList<int> order{3, 1, 4, 2, 0, 3, 2, 1};
        for (int index : order) {
            QVERIFY(choose(index));
            QWidget* shown = Find::child<QStackedWidget>(book, QStringLiteral("stackedWidget"))->currentWidget();
            // The accessors return different classes, and the conditional needs one common type,
            // hence the casts.
            QWidget* expected = index == 0   ? static_cast<QWidget*>(book->commonPage())
                                : index == 1 ? static_cast<QWidget*>(book->groupPage())
                                : index == 2 ? static_cast<QWidget*>(book->companyPage())
                                : index == 3 ? static_cast<QWidget*>(book->departmentPage())
                                             : static_cast<QWidget*>(book->companyGroup());
            // The page is compared by its pointer; the message names the entry, as the loop would
            // not show which one failed.
            QVERIFY2(shown && shown == expected, qPrintable(QString::number(index)));
            QVERIFY(settled());
        }
        // Both pages offer the same mode flag, which tells the department page from the company
        // page.
        QCOMPARE(book->departmentPage()->isDepartmentMode(), true);
        QCOMPARE(book->companyPage()->isDepartmentMode(), false);

        // Leaves a text in the field and results on the left, so that the reset has something to
        // undo.
        type(QStringLiteral("张三"));
        QVERIFY(searchSettled());
        book->resetView();
        QVERIFY(settled());
        QCOMPARE(leftView(), int(AddrBook::Navigation));
        QCOMPARE(Find::child<QStackedWidget>(book, QStringLiteral("stackedWidget"))->currentIndex(), 0);
        QVERIFY(field()->text().isEmpty());
        QVERIFY(book->searchBook()->entry(0)->isChecked());
        // Entry 1 was the last one chosen, so its mark in particular has to be gone.
        for (int entry : {1, 2, 3, 4})
            QVERIFY(!book->searchBook()->entry(entry)->isChecked());

        EnterpriseContactBean hit;
        hit.userId = QStringLiteral("20001");
        hit.userName = QStringLiteral("张三");
        hit.isInvite = true;
        book->searchGlobalDetailWidgetSlot(QVariant::fromValue(hit), MyContact);
        QTRY_VERIFY(Find::child<SearchContactDetail>(book, QStringLiteral("SearchContactDetail"))->isVisible());
        // The card has to follow the page's new size. The event loop runs once before the check,
        // so that resize and layout events have been handled.
        book->resize(1100, 700);
        QApplication::processEvents();
        // QRect::right() is the last column inside the rectangle: a card flush with the edge of a
        // page 1100 wide has 1099 there, hence the added 1.
        QCOMPARE(Find::child<SearchContactDetail>(book, QStringLiteral("SearchContactDetail"))->geometry().right() + 1, book->width());
        QCOMPARE(Find::child<SearchContactDetail>(book, QStringLiteral("SearchContactDetail"))->height(), book->height());
    }

    // 120 frequent contacts in pages of 50: pages 1, 2 and 3, each asked once, then nothing.
    void frequentPages()
    {
        // These are the rows that init() loaded, and the request for them has been cleared from
        // the record.
        QTRY_COMPARE(commonList()->count(), 50);
        // Each number is the last page loaded after that round. Page 1 is not on record, so the
        // requests are one fewer: 1, then 2, and still 2 in the two rounds after the end.
        for (int pages : {2, 3, 3, 3}) {
            scrollToEnd(commonList());
            scrollToEnd(commonList()); // a second scroll-end while the page is out asks nothing more
            QVERIFY(settled());
            QCOMPARE(service().requestCount(kFrequentList), pages - 1);
        }
        QCOMPARE(requestField(kFrequentList, "page"), (QStringList{"2", "3"}));
        // Pages of 50, 50 and 20 rows.
        QCOMPARE(commonList()->count(), 120);
    }

    // The number column's title starts where the rows' numbers start (and so lies under the contact card,
    // which covers the numbers, when the card is open).
    void numberTitleOverNumbers()
    {
        // There has to be a row before its number label can be measured.
        QTRY_VERIFY(commonList()->count() > 0);
        auto* title = common()->findChild<QLabel*>(QStringLiteral("label_4"));
        QWidget* row = commonList()->itemWidget(commonList()->item(0));
        auto* number = row ? row->findChild<QLabel*>(QStringLiteral("mobile")) : nullptr;
        QVERIFY(title && number);
        // The positions mean something once both labels have been laid out and shown.
        QTRY_VERIFY(title->isVisible() && number->isVisible());
        // The two labels have different parents, so both positions are converted to the page's
        // coordinates before they are compared.
        QCOMPARE(title->mapTo(common(), QPoint()).x(), number->mapTo(common(), QPoint()).x());
    }

    // An empty first page shows "暂无联系人" with "删除" disabled; a contact the user may not open toasts.
    void frequentEmptyAndRefused()
    {
        setFrequent({});
        book->resetView();
        QVERIFY(settled());
        auto* stack = common()->findChild<QStackedWidget*>(QStringLiteral("stackedWidget"));
        // Index 1 of this stack is the empty view and index 0 the list, as the second half of the
        // test shows.
        QCOMPARE(stack->currentIndex(), 1);
        QCOMPARE(Find::text(common(), QStringLiteral("label_7")), QStringLiteral("暂无联系人"));
        QVERIFY(!common()->findChild<QPushButton*>(QStringLiteral("pushButton_edit"))->isEnabled());

        QJsonObject refused = frequentContact(1);
        // A false isInvite is what makes the contact one the user may not open. The second contact
        // keeps the seeded value and serves as the counterpart.
        refused.insert(QStringLiteral("isInvite"), false);
        setFrequent({refused, frequentContact(2)});
        book->resetView();
        QVERIFY(settled());
        QCOMPARE(stack->currentIndex(), 0);
        clickRow(commonList(), 0);
        QCOMPARE(ShownToUser::toasts(), QStringList{"您的权限不足"});
        // The toast takes the place of the card and does not come on top of it.
        QVERIFY(!common()->card()->isVisible());
        clickRow(commonList(), 1);
        QTRY_VERIFY(common()->card()->isVisible());
        // The id follows from n = 2, so the card shows the clicked row and not the refused one
        // above it.
        QCOMPARE(common()->card()->contact().userId, QStringLiteral("70002"));
    }

    // Edit mode: selections stay across pages, rows without userId are locked and "全选" still takes
    // them; "全选" follows the rows ticked one by one; deletion sends the keys in selection order.
    void frequentEditMode()
    {
        QJsonArray contacts;
        // The contacts without a userId are 3 on the first page and 55 on the second, so the
        // locking is checked for both the rows that are there and those loaded later.
        for (int i = 1; i <= 60; ++i)
            contacts.append(frequentContact(i, i != 3 && i != 55));
        setFrequent(contacts);
        book->resetView();
        QVERIFY(settled());
        auto* edit = common()->findChild<QPushButton*>(QStringLiteral("pushButton_edit"));
        edit->click();
        QCOMPARE(edit->text(), QStringLiteral("完成"));
        // Adding is blocked for as long as the edit mode lasts.
        QVERIFY(!common()->findChild<QPushButton*>(QStringLiteral("pushButton_add"))->isEnabled());
        QCOMPARE(common()->row(QStringLiteral("m0003"))->checkState(), 0);
        // Clicked from the lower row to the upper, so that the order of selection differs from the
        // order in the list.
        clickRow(commonList(), 1);
        clickRow(commonList(), 0);
        QCOMPARE(common()->selectedIds(), (QStringList{"m0002", "m0001"}));
        // Loads the second page in edit mode; the new rows must take on the mode, and the old ones
        // must keep their ticks.
        scrollToEnd(commonList());
        QVERIFY(settled());
        QCOMPARE(commonList()->count(), 60);
        QCOMPARE(common()->selectedIds(), (QStringList{"m0002", "m0001"}));
        QCOMPARE(common()->row(QStringLiteral("m0055"))->checkState(), int(CheckBox::UncheckedDisabled));
        QCOMPARE(common()->row(QStringLiteral("m0002"))->checkState(), int(CheckBox::Checked));
        QCOMPARE(Find::text(common(), QStringLiteral("label_5")), QStringLiteral("已选择: 2"));

        selectAll()->setState(CheckBox::Checked, true);
        // The 60 include the two locked rows, which a click cannot select.
        QCOMPARE(common()->selectedIds().size(), 60);
        QVERIFY(common()->selectedIds().contains(QStringLiteral("m0055")));
        // Row 5 is m0006, an ordinary contact. Unticking it clears "全选", and ticking it again
        // makes the selection complete, so "全选" is set again without being touched.
        clickRow(commonList(), 5);
        QCOMPARE(selectAll()->state(), int(CheckBox::Unchecked));
        clickRow(commonList(), 5);
        QCOMPARE(selectAll()->state(), int(CheckBox::Checked));
        selectAll()->setState(CheckBox::Unchecked, true);
        QVERIFY(common()->selectedIds().isEmpty());

        // "确定" with nothing selected asks nothing; "取消" sends nothing.
        auto* remove = common()->findChild<QPushButton*>(QStringLiteral("btn_delete"));
        // The slot is called directly, because click() on a disabled button would do nothing and
        // so prove nothing.
        common()->on_btn_delete_clicked();
        QVERIFY(ShownToUser::openBoxes().isEmpty());
        // Rows 3 and 0 are m0004 and m0001, in this order in the request below.
        clickRow(commonList(), 3);
        clickRow(commonList(), 0);
        QVERIFY(remove->isEnabled());
        remove->click();
        TipsWidget* box = waitForBox();
        QCOMPARE(ShownToUser::titleOf(box), QStringLiteral("您确定要移除该联系人吗?"));
        press(box, "pushButton_left");
        QVERIFY(settled());
        QCOMPARE(service().requestCount(QStringLiteral("/middle/contact/private/user/delete")), 0);
        // The selection outlives the cancelled box, so a second click asks about the same two
        // contacts.
        remove->click();
        press(waitForBox(), "pushButton_right");
        QTRY_VERIFY(service().requestCount(QStringLiteral("/middle/contact/private/user/delete")) > 0);
        QVERIFY(settled());
        QCOMPARE(service().requests(QStringLiteral("/middle/contact/private/user/delete")).at(0).json(),
                 (QJsonObject{{"ids", QJsonArray{"m0004", "m0001"}}}));
        QVERIFY(!common()->isEditMode());
        QCOMPARE(edit->text(), QStringLiteral("删除"));
        // Of the 60 contacts 58 are left, and the list starts again with its first page of 50.
        QTRY_COMPARE(commonList()->count(), 50);
        // row() gives null for an id that is not listed. Both contacts stood on the first page, so
        // their absence is not a matter of paging.
        QVERIFY(!common()->row(QStringLiteral("m0004")) && !common()->row(QStringLiteral("m0001")));
    }

    // The picker starts from the listed rows; what it hands back goes with an empty "email" and the group "0".
    void frequentAdd()
    {
        setFrequent({frequentContact(1), frequentContact(2)});
        book->resetView();
        QVERIFY(settled());
        common()->findChild<QPushButton*>(QStringLiteral("pushButton_add"))->click();
        AddrBookMultiSelect* picker = common()->picker();
        QVERIFY(picker->isVisible());
        // The two listed contacts are selected before the user picks anyone.
        QCOMPARE(picker->selection().size(), 2);
        CMember added;
        added.userId = QStringLiteral("20001");
        added.userName = QStringLiteral("张三");
        added.mobile = QStringLiteral("13700020001");
        // The signal is what the picker sends when it is confirmed, so the test needs no clicking
        // through its lists.
        emit picker->selectMemberSignal({added});
        QTRY_VERIFY(service().requestCount(QStringLiteral("/middle/contact/private/user/add")) > 0);
        QTRY_COMPARE(ShownToUser::toasts(), QStringList{"添加成功"});
        // The whole body is compared: the userId set above must not be in it, and the email has to
        // be there although the member has none.
        QCOMPARE(service().requests(QStringLiteral("/middle/contact/private/user/add")).at(0).json(),
                 (QJsonObject{{"privateGroupUserAddList",
                               QJsonArray{QJsonObject{{"mobile", "13700020001"}, {"email", ""}, {"name", "张三"}, {"groupId", "0"}}}}}));
        // The two contacts from the start and the new one, after the list has been loaded again.
        QTRY_COMPARE(commonList()->count(), 3);
    }

    // Opening the page again returns to the group list and its root crumb; the group's crumb is inert.
    void groupsReset()
    {
        QVERIFY(choose(1));
        AddrBookGroup* page = book->groupPage();
        QVERIFY(settled());
        QTRY_VERIFY(page->groupList()->listWidget()->count() > 1);
        // Stands for a click on a group's row and carries the group's id and name.
        emit page->groupList()->itemClicked(QStringLiteral("g-team"), QStringLiteral("项目组"), true);
        QVERIFY(settled());
        auto* crumbs = page->findChild<DirBottons*>(QStringLiteral("dirbuttons"));
        // The root crumb and one for the group, whose text starts with ">".
        QCOMPARE(crumbs->buttons().size(), 2);
        QCOMPARE(crumbs->buttons().at(1)->text(), QStringLiteral(">项目组"));
        // The slot is called with the id of the group that is already open; the member list stays,
        // and "group_create" stays hidden.
        page->departmentBtnClick(QStringLiteral("g-team"));
        QVERIFY(page->memberList()->isVisible());
        QVERIFY(!page->findChild<QPushButton*>(QStringLiteral("group_create"))->isVisible());

        // Opening the group has itself asked for its members, so the record is cleared before the
        // counts below.
        service().clearRequests();
        // The entry was clicked at the start of the test, so choose() may have to wait until it
        // takes a click again.
        QVERIFY(choose(1));
        QVERIFY(settled());
        QVERIFY(page->groupList()->isVisible());
        QVERIFY(page->findChild<QPushButton*>(QStringLiteral("group_create"))->isVisible());
        QCOMPARE(crumbs->buttons().size(), 1);
        QCOMPARE(crumbs->buttons().at(0)->text(), QStringLiteral("群组名称"));
        QCOMPARE(service().requestCount(kGroupList), 1);
        // The page returns to the list without asking once more for the members of the group it
        // leaves.
        QCOMPARE(service().requestCount(QStringLiteral("/middle/contact/group/g-team/user/list")), 0);
    }

    // The member search: two digits nothing, three after the delay, an emptied field at once.
    void groupMemberSearch()
    {
        QVERIFY(choose(1));
        AddrBookGroup* page = book->groupPage();
        QVERIFY(settled());
        emit page->groupList()->itemClicked(QStringLiteral("g-all"), QStringLiteral("全体同事"), true);
        QVERIFY(settled());
        const QString path = QStringLiteral("/middle/contact/group/g-all/user/list");
        // Opening the group loads its members from the same path, and that request must not count
        // as a search.
        service().clearRequests();
        auto* search = page->findChild<LineEditWithIcon*>(QStringLiteral("group_member_search"));
        QTest::keyClicks(search->lineEdit(), QStringLiteral("12"));
        // Checked before the third digit: after it, a running timer would no longer tell which key
        // had started it.
        QVERIFY(!page->searchTimer()->isActive());
        QTest::keyClicks(search->lineEdit(), QStringLiteral("3"));
        const qint64 lastKey = QDateTime::currentMSecsSinceEpoch();
        QVERIFY(page->searchTimer()->isActive());
        QTRY_VERIFY(service().requestCount(path) > 0);
        QVERIFY(service().requests(path).at(0).receivedAtMs - lastKey >= AddrBookGroup::kSearchDelayMs - 20);
        QVERIFY(settled());
        QCOMPARE(requestField(path, "keyword"), QStringList{"123"});
        search->lineEdit()->clear();
        // Waits for the second request by its count; the empty keyword below asks for the full
        // member list again.
        QTRY_COMPARE(service().requestCount(path), 2);
        QCOMPARE(requestField(path, "keyword"), (QStringList{"123", ""}));
        QVERIFY(settled());
    }

    // A new group: the name trimmed, the members in the picker's order; a blank name is refused at home.
    void groupCreate()
    {
        QVERIFY(choose(1));
        AddrBookGroup* page = book->groupPage();
        QVERIFY(settled());
        // Noted before the creation, so the test does not depend on how many groups the seed has.
        const int groupRows = page->groupList()->listWidget()->count();
        service().clearRequests();
        page->findChild<QPushButton*>(QStringLiteral("group_create"))->click();
        QVERIFY(page->picker()->isVisible());
        // The picker opens with the user himself selected.
        QCOMPARE(page->picker()->selection().size(), 1);
        QCOMPARE(page->picker()->selection().at(0).userId, user()->userId);

        auto member = [](const char* id, const char* name, const char* mobile) {
            CMember m;
            m.userId = QString::fromUtf8(id);
            m.userName = QString::fromUtf8(name);
            m.mobile = QString::fromUtf8(mobile);
            return m;
        };
        // The members stand against the order of their ids, so a sorted list would fail in the
        // comparison of the body.
        const QList<CMember> picked{member("20002", "李四", "13700020002"), member("20001", "张三", "13700020001")};
        // The blank name comes first and is refused. The picker's signal is emitted again for the
        // second round, because the name dialog closes either way.
        for (const QString& name : {QStringLiteral("   "), QStringLiteral("  新群组 ")}) {
            emit page->picker()->selectMemberSignal(picked);
            ContactInputBtn* dialog = nullptr;
            QTRY_VERIFY((dialog = Find::topLevel<ContactInputBtn>()) != nullptr);
            dialog->lineEdit()->setText(name);
            QTest::keyClick(dialog->lineEdit(), Qt::Key_Return);
            // The dialog has to be gone before the next round, or the search for a top-level
            // dialog could find the old one again.
            QTRY_VERIFY(!Find::topLevel<ContactInputBtn>());
        }
        QTRY_VERIFY(service().requestCount(QStringLiteral("/middle/contact/group/add")) > 0);
        QTRY_VERIFY(ShownToUser::toasts().contains(QStringLiteral("操作成功")));
        QVERIFY(ShownToUser::toasts().contains(QStringLiteral("该项不能为空")));
        // Two names were entered and one request was sent, so the blank one was refused without
        // asking the service.
        QCOMPARE(service().requestCount(QStringLiteral("/middle/contact/group/add")), 1);
        QCOMPARE(service().requests(QStringLiteral("/middle/contact/group/add")).at(0).json(),
                 (QJsonObject{{"groupName", "新群组"},
                              {"groupUserList", QJsonArray{QJsonObject{{"mobile", "13700020002"}, {"userId", "20002"}, {"userName", "李四"}},
                                                           QJsonObject{{"mobile", "13700020001"}, {"userId", "20001"}, {"userName", "张三"}}}}}));
        QTRY_VERIFY(service().requestCount(kGroupList) > 0);
        QVERIFY(settled());
        // The list has been loaded again and holds the new group besides the earlier ones.
        QTRY_COMPARE(page->groupList()->listWidget()->count(), groupRows + 1);
    }

    // What the new group's name dialog takes from the keyboard: 20 characters at most, no signs.
    void groupNameTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        // The typed text has 22 characters, and the last two are dropped.
        QTest::newRow("cut at 20") << "一二三四五六七八九十一二三四五六七八九十多余" << "一二三四五六七八九十一二三四五六七八九十";
        // Of seven characters the four signs go, the underscore among them, and the rest closes up
        // to "A组1".
        QTest::newRow("signs refused") << "A组!@#_1" << "A组1";
    }

    void groupNameTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        QVERIFY(choose(1));
        AddrBookGroup* page = book->groupPage();
        QVERIFY(settled());
        service().clearRequests();
        page->findChild<QPushButton*>(QStringLiteral("group_create"))->click();
        CMember picked;
        picked.userId = QStringLiteral("20002");
        picked.userName = QStringLiteral("李四");
        picked.mobile = QStringLiteral("13700020002");
        emit page->picker()->selectMemberSignal({picked});
        ContactInputBtn* dialog = nullptr;
        QTRY_VERIFY((dialog = Find::topLevel<ContactInputBtn>()) != nullptr);
        // The field starts empty, so the name that is sent consists of nothing but the typed
        // characters.
        QVERIFY(dialog->lineEdit()->text().isEmpty());
        // The characters go in as key events and not through setText(), since the test is about
        // what the field accepts from the keyboard. Chinese characters have no key code of their
        // own, so Qt::Key_unknown carries the text. Sent singly, a refused sign does not take its
        // neighbours with it.
        for (const QChar c : typed)
            QTest::sendKeyEvent(QTest::Click, dialog->lineEdit(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::keyClick(dialog->lineEdit(), Qt::Key_Return);
        QTRY_COMPARE(service().requestCount(QStringLiteral("/middle/contact/group/add")), 1);
        // The name is read from the request, so it shows what reaches the service and not just
        // what the field displays.
        QCOMPARE(service().requests(QStringLiteral("/middle/contact/group/add")).at(0).json().value("groupName").toString(), sent);
        QVERIFY(settled());
    }
};

// Supplies main() with the application object that widgets need, and runs the private slots as
// tests. The moc include after it is needed because the Q_OBJECT class is declared in a source
// file and not in a header.
QTEST_MAIN(TstAddrBookPages)
#include "tst_addrbookpages.moc"

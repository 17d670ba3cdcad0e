// The personal-group list and its rows against the local service over TLS: the sections and their
// headers, the leader's and the member's menu, rename, delete and leave with their questions, toasts and
// one reload each, one reload per change of the meeting state, the one-click meeting, refusals, and boxes
// answered after the rows they came from were rebuilt.
#include "Book/AddrBookGroupItem.h"
#include "Book/AddrBookGroupList.h"
#include "Book/ContactInputBtn.h"
#include "ContactSeed.h"
#include "DataCenter.h"
#include "Find.h"
#include "LoggedInFixture.h"
#include "Main/MainWindow.h"
#include "MeetEngineStandIn.h"
#include "ShownToUser.h"
#include "Tools/list/TSListWidget.h"
#include "Tools/widgets/TSButton.h"
#include "Tools/widgets/TipsWidget.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Path of the list request. The tests use it both to script an answer and to count reloads.
const QString kList = QStringLiteral("/middle/contact/group/list");

// The leader flag is any JSON value and not a bool, so that the cases can send a number or a text
// where the list expects true or false.
QJsonObject group(const QString& id, const QString& name, const QJsonValue& leader)
{
    return {{QStringLiteral("groupId"), id}, {QStringLiteral("groupName"), name}, {QStringLiteral("isLeader"), leader}};
}

// Builds the body the list request is answered with. The array a group stands in decides its
// section; its isLeader flag is separate and may disagree.
QByteArray answerOf(const QJsonArray& created, const QJsonArray& joined)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("createGroupList"), created}, {QStringLiteral("joinGroupList"), joined}}).toJson();
}

// Waits for a message box and returns null if none opens in time, so callers have to check the
// result before using it.
TipsWidget* waitForBox()
{
    if (!QTest::qWaitFor([] { return ShownToUser::openBox() != nullptr; }, TestWaits::kEventMs))
        return nullptr;
    return ShownToUser::openBox();
}

// Clicks a button of the box by object name: pushButton_right confirms and pushButton_left
// cancels. If there is no such button nothing is clicked, and the failure shows in the caller's
// next wait.
void press(TipsWidget* box, const char* which)
{
    if (auto* b = box->findChild<QPushButton*>(QString::fromLatin1(which)))
        b->click();
}

} // namespace

// Login and window are set up once, while init and cleanup run around each data row. Every case
// thus gets freshly seeded contacts and a new list, then typically loads it, drives a row through
// its menu and box, and checks what reached the service and what the user saw.
class TstGroupList : public QObject
{
    Q_OBJECT

    LoggedInFixture f;
    // Parent of the list under test. It is a child of the main window and is owned here as well,
    // so it has to be destroyed before the window is.
    std::unique_ptr<QWidget> host;
    AddrBookGroupList* list = nullptr;

    LocalService& service() { return f.service.service; }
    QJsonObject contacts() { return service().data().section(QStringLiteral("contacts")); }

    // Every item of the list as text: "header <text> <height> A|B" or "row <object name>".
    QStringList layout() const
    {
        // Items are read in order, which makes the result show the sequence of headers and rows
        // too. An item without a widget leaves no entry, and a label with neither of the two
        // header styles gets "?".
        QStringList out;
        QListWidget* w = list->listWidget();
        for (int i = 0; i < w->count(); ++i) {
            QWidget* widget = w->itemWidget(w->item(i));
            const int h = w->item(i)->sizeHint().height();
            if (auto* label = qobject_cast<QLabel*>(widget)) {
                const QString style = label->styleSheet() == AddrBookGroupList::kHeaderStyleA   ? QStringLiteral("A")
                                      : label->styleSheet() == AddrBookGroupList::kHeaderStyleB ? QStringLiteral("B")
                                                                                                : QStringLiteral("?");
                out << QStringLiteral("header %1 %2 %3").arg(label->text()).arg(h).arg(style);
            } else if (widget) {
                // The second arg() fills the lowest marker still left. With the name "a%3_b" that
                // is %2, so the height lands there and %3 survives as text; group names in the
                // tables may therefore only use markers above 2.
                out << QStringLiteral("row %1 %2").arg(widget->objectName()).arg(h);
            }
        }
        return out;
    }

    // Finds the row of a group, or null if there is none. Hidden rows are passed over, so a row
    // that still exists but is no longer shown counts as gone, which is what the delete and leave
    // cases wait for.
    AddrBookGroupItem* row(const QString& groupId) const
    {
        for (AddrBookGroupItem* r : list->listWidget()->findChildren<AddrBookGroupItem*>()) {
            if (r->groupId() == groupId && !r->isHidden())
                return r;
        }
        return nullptr;
    }

    // Loads the list and waits for its answer.
    bool load()
    {
        // The spy is connected before the request goes out, so the answer can't slip by unseen.
        // setEmptyPage serves as the sign that the list has taken the answer in, whether or not it
        // has rows.
        QSignalSpy shown(list, &AddrBookGroupList::setEmptyPage);
        list->requestGroups(false);
        return shown.wait(TestWaits::kEventMs);
    }

    // The row's menu opened by its "more" button; the entry texts.
    QStringList openMenu(AddrBookGroupItem* r)
    {
        QTest::mouseClick(r->findChild<QPushButton*>(QStringLiteral("btn_mroe")), Qt::LeftButton);
        QStringList texts;
        // Without a popup the result is an empty list, so the comparison in the test fails instead
        // of a null pointer being followed.
        if (r->popup()) {
            for (TSButton* b : r->popup()->listWidget()->findChildren<TSButton*>())
                texts << b->text();
        }
        return texts;
    }

    // Finds a menu entry by its id, independent of its text, and opens the menu first if it isn't
    // open yet. Null means that this row's menu has no such entry, for example DeleteEntry for a
    // mere member.
    TSButton* entry(AddrBookGroupItem* r, int id)
    {
        if (!r->popup())
            openMenu(r);
        for (TSButton* b : r->popup()->listWidget()->findChildren<TSButton*>()) {
            if (b->id() == id)
                return b;
        }
        return nullptr;
    }

    // Counts list requests since init cleared the record. Tests take the number before an action
    // and compare the difference, so their own first load doesn't matter.
    int listRequests() { return service().requestCount(kList); }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(f.start(&error), qPrintable(error));
        f.logIn();
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        host = std::make_unique<QWidget>(f.window.get());
        host->setGeometry(0, 0, 640, 640);
        // A child added to a window that is already visible stays hidden until it is shown itself.
        host->show();
        host->raise();
    }

    void init()
    {
        // Renames, deletes and leaves change the service's data, so it is put back before every
        // case; otherwise the result would depend on the order of the tests.
        service().data().setSection(QStringLiteral("contacts"), ContactSeed::defaults());
        meetsdkcontrol::setUserState(0);
        // Drops scripted answers a previous case left unused, which would otherwise answer the
        // first request of this one.
        service().clearScripts();
        list = new AddrBookGroupList(host.get());
        list->setGeometry(0, 0, 620, 600);
        list->show();
        // Comes last, so that anything sent up to here is not counted. sections relies on it when
        // it expects exactly one list request.
        service().clearRequests();
    }

    void cleanup()
    {
        delete list;
        list = nullptr;
        ShownToUser::clear();
        // The name dialog is a top-level window and can still be open, for example after the
        // refused blank name. Left alone, Find::topLevel could pick it up in the next case instead
        // of the new dialog.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<ContactInputBtn*>(w))
                delete w;
        }
    }

    void cleanupTestCase()
    {
        // The host goes first: if the window were destroyed before it, the window would delete its
        // child and the unique_ptr would then delete it a second time.
        host.reset();
        f.stop();
    }

    // The sections, their headers and the rows, with the empty-page signal, for answers with only
    // joined groups, both kinds, none and the seeded data. The leader flag is a JSON boolean or nothing.
    void sections_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("empty");
        // A header that opens the list is 26 high with style A, whichever section it names. The
        // joined header gets 68 and style B only when the created section stands above it, as in
        // the next case.
        QTest::newRow("only joined") << answerOf({}, {group("j1", "读书会", false)})
                                     << QStringList{"header 我加入的群组 26 A", "row item_j1_读书会_0 55"} << false;
        QTest::newRow("both") << answerOf({group("c1", "项目组", true)}, {group("j1", "读书会", false)})
                              << QStringList{"header 我创建的群组 26 A", "row item_c1_项目组_1 55", "header 我加入的群组 68 B", "row item_j1_读书会_0 55"}
                              << false;
        QTest::newRow("only created") << answerOf({group("c1", "项目组", true)}, {})
                                      << QStringList{"header 我创建的群组 26 A", "row item_c1_项目组_1 55"} << false;
        QTest::newRow("none") << answerOf({}, {}) << QStringList{} << true;
        // The answer is valid JSON but its root is an array. It has to be treated like an empty
        // list, with the empty page reported.
        QTest::newRow("not an object") << QByteArray("[1,2]") << QStringList{} << true;
        // The group stays in the created section because of the array it came in, but its object
        // name ends in 0: the number 1 is not accepted as a leader flag.
        QTest::newRow("leader as number, name with % and _") << answerOf({group("c_1", "a%3_b", 1)}, {})
                                                             << QStringList{"header 我创建的群组 26 A", "row item_c_1_a%3_b_0 55"} << false;
        // An empty answer means that nothing is scripted, so the service answers from the seeded
        // contacts. One of the ids holds a slash, a question mark, a hash, a blank and dots.
        QTest::newRow("seeded") << QByteArray()
                                << QStringList{"header 我创建的群组 26 A", "row item_g-team_项目组_1 55", "row item_g-all_全体同事_1 55",
                                               "row item_家/群?#1 .._家人_1 55", "row item_g-empty_空群_1 55", "row item_g-299_年会筹备组_1 55",
                                               "header 我加入的群组 68 B", "row item_g-big_兴趣小组_0 55", "row item_g_joined_1_读书_会_0 55"}
                                << false;
    }

    void sections()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, expected);
        QFETCH(bool, empty);
        if (!answer.isEmpty())
            service().script(kList, ScriptedAnswer::status(200, answer));
        QSignalSpy shown(list, &AddrBookGroupList::setEmptyPage);
        list->requestGroups(false);
        QVERIFY(shown.wait(TestWaits::kEventMs));
        QCOMPARE(layout(), expected);
        // One answer must give one signal; a second one would mean that the list was filled twice.
        QCOMPARE(shown.count(), 1);
        QCOMPARE(shown.at(0).at(0).toBool(), empty);
        const auto sent = service().requests(kList);
        QCOMPARE(sent.size(), 1);
        // The whole body is compared, so an additional field fails as well as a wrong page size.
        QCOMPARE(sent.at(0).json(), (QJsonObject{{QStringLiteral("page"), 1}, {QStringLiteral("pageSize"), 50}}));
    }

    // Icon and menu follow the leader flag; only a JSON true makes a leader. A click names the group
    // with the values the row carries, whatever they hold.
    void rowsByLeaderFlag_data()
    {
        QTest::addColumn<QJsonValue>("flag");
        QTest::addColumn<bool>("leader");
        QTest::newRow("true") << QJsonValue(true) << true;
        QTest::newRow("false") << QJsonValue(false) << false;
        QTest::newRow("number 1") << QJsonValue(1) << false;
        QTest::newRow("text true") << QJsonValue(QStringLiteral("true")) << false;
        // Undefined is used as a mark in the table for leaving the key out of the group
        // altogether.
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << false;
    }

    void rowsByLeaderFlag()
    {
        QFETCH(QJsonValue, flag);
        QFETCH(bool, leader);
        QJsonObject g = group("x_1_2", "名_字", flag);
        if (flag.isUndefined())
            g.remove(QStringLiteral("isLeader"));
        // The group is put in the created array whatever its flag, so icon and menu can only be
        // right if the row goes by the flag and not by the section.
        service().script(kList, ScriptedAnswer::status(200, answerOf({g}, {})));
        QVERIFY(load());
        AddrBookGroupItem* r = row("x_1_2");
        QVERIFY(r);
        // A leader's row shows othergroup.png and every other row mygroup.png.
        QCOMPARE(r->findChild<QPushButton*>(QStringLiteral("btn_icon"))->styleSheet(),
                 QStringLiteral("border:0px;background-color:transparent;border-image: url(:/res/main/addrBook/%1.png);")
                     .arg(leader ? "othergroup" : "mygroup"));
        QCOMPARE(openMenu(r), (leader ? QStringList{"一键邀请", "重命名", "删除"} : QStringList{"退出"}));
        // 38 pixels per entry plus 16 in total: 130 for the leader's three entries and 54 for the
        // single one of a member.
        QCOMPARE(r->popup()->size(), QSize(112, 38 * (leader ? 3 : 1) + 16));
        QSignalSpy clicked(list, &AddrBookGroupList::itemClicked);
        QListWidget* w = list->listWidget();
        // Item 0 is the section header, so the only group is item 1.
        QTest::mouseClick(w->viewport(), Qt::LeftButton, {}, w->visualItemRect(w->item(1)).center());
        QCOMPARE(clicked.count(), 1);
        // The id and the name both contain underscores. Taking them apart again from an object
        // name such as "item_x_1_2_名_字_1" would be ambiguous, so exact values here rule out that
        // way of reading them.
        QCOMPARE(clicked.at(0), (QList<QVariant>{"x_1_2", "名_字", leader}));
        // A header names nothing.
        QTest::mouseClick(w->viewport(), Qt::LeftButton, {}, w->visualItemRect(w->item(0)).center());
        QCOMPARE(clicked.count(), 1);
    }

    // Rename through the name dialog: trimmed, at most 20 characters, only letters, digits, CJK and
    // blanks; blanks only are refused before anything is sent. The id goes as one encoded segment.
    void rename_data()
    {
        QTest::addColumn<QString>("groupId");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        QTest::newRow("trimmed") << "g-team" << "  新 项目组  " << "新 项目组";
        // An empty "sent" marks a name that must be refused with a toast and without a request.
        QTest::newRow("blanks only") << "g-team" << "   " << "";
        // 22 characters are typed; the first 20 are kept and the last two are lost.
        QTest::newRow("cut at 20") << "g-team" << "一二三四五六七八九十一二三四五六七八九十多余" << "一二三四五六七八九十一二三四五六七八九十";
        // The signs and the underscore are dropped one by one while the rest goes through:
        // "A组!@#_1" becomes "A组1".
        QTest::newRow("signs refused") << "g-team" << "A组!@#_1" << "A组1";
        QTest::newRow("id with / ? # and dots") << "家/群?#1 .." << "家人群" << "家人群";
    }

    void rename()
    {
        QFETCH(QString, groupId);
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        QVERIFY(load());
        AddrBookGroupItem* r = row(groupId);
        QVERIFY(r);
        entry(r, AddrBookGroupItem::RenameEntry)->click();
        QTRY_VERIFY(!r->popup());
        ContactInputBtn* dialog = nullptr;
        // The assignment sits inside the retried condition, so the search is repeated until the
        // dialog is there and the pointer is left set for the lines below.
        QTRY_VERIFY((dialog = Find::topLevel<ContactInputBtn>()) != nullptr);
        QLineEdit* edit = dialog->lineEdit();
        QCOMPARE(edit->text(), r->groupName());
        // The dialog opens with the current name filled in, so that has to be removed before
        // typing.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        // The name is typed key by key because setText would go past an input validator.
        // Key_unknown with the character as text stands in for keys that have no Qt key code, such
        // as CJK characters.
        for (const QChar c : typed)
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::keyClick(edit, Qt::Key_Return);
        const int before = listRequests();
        if (sent.isEmpty()) {
            QTRY_VERIFY(ShownToUser::toasts().contains(QStringLiteral("该项不能为空")));
            QVERIFY(!ShownToUser::openBox());
            // Proving that nothing is sent needs a wait that runs out, kept short at 300 ms
            // because every good run spends it in full.
            QVERIFY(!service().waitForRequest(QStringLiteral("/middle/contact/group/%1/edit").arg(groupId), 300));
            return;
        }
        TipsWidget* box = waitForBox();
        QVERIFY(box);
        QCOMPARE(ShownToUser::titleOf(box), QStringLiteral("您确定将群名更新为\"%1\"吗？").arg(sent));
        press(box, "pushButton_right");
        // The expected path holds the id as plain text, so for the id with the slash and the hash
        // this only matches if the client encoded it in a way that the service gets back
        // unchanged.
        const auto request = service().waitForRequest(QStringLiteral("/middle/contact/group/%1/edit").arg(groupId), TestWaits::kEventMs);
        QVERIFY(request);
        QCOMPARE(request->json(), (QJsonObject{{QStringLiteral("groupName"), sent}}));
        QTRY_VERIFY(ShownToUser::toasts().contains(QStringLiteral("修改成功")));
        QTRY_COMPARE(listRequests(), before + 1);
        QTRY_VERIFY(row(groupId) && row(groupId)->groupName() == sent);
        // QTRY_COMPARE stops at the first match, so it alone would miss a second reload arriving
        // later. The pause gives one time to show before the count is checked again.
        QTest::qWait(200);
        QCOMPARE(listRequests(), before + 1);
    }

    // Delete (leader) and leave (member): the question, nothing on "取消", and on "确定" the request, the
    // toast and one reload without the group.
    void deleteAndLeave_data()
    {
        QTest::addColumn<QString>("groupId");
        QTest::addColumn<int>("menuEntry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("confirm");
        // Each question is answered both ways, which makes four cases.
        for (bool confirm : {true, false}) {
            const char* how = confirm ? "confirmed" : "cancelled";
            QTest::addRow("delete, %s", how) << "g-empty" << int(AddrBookGroupItem::DeleteEntry) << "删除群组后群成员自动退出群组，您确定要删除吗?"
                                             << "是否确认删除" << "/delete" << "删除成功" << confirm;
            QTest::addRow("leave, %s", how) << "g_joined_1" << int(AddrBookGroupItem::LeaveEntry) << "" << "您确定退出\"读书_会\"群组吗？"
                                            << "/user/leave" << "退出成功" << confirm;
        }
    }

    void deleteAndLeave()
    {
        QFETCH(QString, groupId);
        QFETCH(int, menuEntry);
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(QString, path);
        QFETCH(QString, toast);
        QFETCH(bool, confirm);
        QVERIFY(load());
        AddrBookGroupItem* r = row(groupId);
        QVERIFY(r);
        entry(r, menuEntry)->click();
        TipsWidget* box = waitForBox();
        QVERIFY(box);
        QCOMPARE(ShownToUser::titleOf(box), title);
        QLabel* tips = box->findChild<QLabel*>(QStringLiteral("label_tips"));
        // A hidden hint label counts as an empty text, which is what the leave case expects: its
        // whole question stands in the title.
        QCOMPARE(tips->isHidden() ? QString() : tips->text(), text);
        QVERIFY(box->findChild<QPushButton*>(QStringLiteral("pushButton_close"))->isHidden());
        const int before = listRequests();
        const QString fullPath = QStringLiteral("/middle/contact/group/%1%2").arg(groupId, path);
        press(box, confirm ? "pushButton_right" : "pushButton_left");
        if (!confirm) {
            // Cancelling must send nothing, and the row has to be still there afterwards.
            QVERIFY(!service().waitForRequest(fullPath, 300));
            QVERIFY(row(groupId));
            return;
        }
        QVERIFY(service().waitForRequest(fullPath, TestWaits::kEventMs));
        QTRY_VERIFY(ShownToUser::toasts().contains(toast));
        QTRY_COMPARE(listRequests(), before + 1);
        // The second half matters: if the reload had left the list empty, the first half alone
        // would pass. The team group must still be there.
        QTRY_VERIFY(!row(groupId) && row(QStringLiteral("g-team")));
        QTest::qWait(200);
        QCOMPARE(listRequests(), before + 1);
    }

    // A refusal of the service shows its "msg"; the list stays as it was.
    void refusalShowsMsg()
    {
        // The list claims a lead the service does not know of.
        service().script(kList, ScriptedAnswer::status(200, answerOf({group("g-big", "兴趣小组", true)}, {})));
        // Only the list is scripted, so the delete request itself is answered by the service from
        // its own data, where this user does not lead the group.
        QVERIFY(load());
        entry(row("g-big"), AddrBookGroupItem::DeleteEntry)->click();
        TipsWidget* box = waitForBox();
        QVERIFY(box);
        const int before = listRequests();
        press(box, "pushButton_right");
        // The refusal opens a box of its own, with the service's message as its title.
        QTRY_COMPARE(ShownToUser::openBoxTitle(), QStringLiteral("只有群主可以删除群组"));
        QVERIFY(row("g-big"));
        QCOMPARE(listRequests(), before);
    }

    // One change of the meeting state reloads once, however many rows; none without rows.
    void meetingStateReloads_data()
    {
        QTest::addColumn<bool>("withRows");
        QTest::newRow("seeded rows") << true;
        QTest::newRow("no rows") << false;
    }

    void meetingStateReloads()
    {
        QFETCH(bool, withRows);
        if (!withRows)
            service().script(kList, ScriptedAnswer::status(200, answerOf({}, {})));
        QVERIFY(load());
        const int before = listRequests();
        QSignalSpy shown(list, &AddrBookGroupList::setEmptyPage);
        // The signal is emitted directly, so the list reacts to a change of the meeting state
        // without a meeting being started.
        emit DataCenter::instance()->enterMeetingBtnEnable(false);
        if (withRows) {
            QVERIFY(shown.wait(TestWaits::kEventMs));
            // The seeded list has two headers and seven rows. With a reload per row the count
            // below would rise by seven instead of one.
            QCOMPARE(layout().size(), 9);
        }
        // Leaves time for unwanted further reloads, and for the one that must not come when the
        // list has no rows.
        QTest::qWait(300);
        QCOMPARE(listRequests(), before + (withRows ? 1 : 0));
    }

    // "一键邀请": grey while a meeting runs and then only says so; otherwise the question, and on "确定"
    // the group's members are asked for the meeting.
    void oneClickMeeting_data()
    {
        QTest::addColumn<bool>("inMeeting");
        QTest::newRow("no meeting") << false;
        QTest::newRow("in a meeting") << true;
    }

    void oneClickMeeting()
    {
        QFETCH(bool, inMeeting);
        // Set before the load, so the rows and their menu are built with the meeting state already
        // in place.
        meetsdkcontrol::setUserState(inMeeting ? 1 : 0);
        QVERIFY(load());
        AddrBookGroupItem* r = row(QStringLiteral("家/群?#1 .."));
        TSButton* meeting = entry(r, AddrBookGroupItem::MeetingEntry);
        QCOMPARE(meeting->styleSheet().contains(QStringLiteral("rgba(142,152,180,1)")), inMeeting);
        // The grey entry still takes the click; the grey is only a style, and the answer to the
        // click is a box.
        meeting->click();
        TipsWidget* box = waitForBox();
        QVERIFY(box);
        const QString invite = QStringLiteral("/middle/contact/group/家/群?#1 ../invite/user/list");
        if (inMeeting) {
            QCOMPARE(ShownToUser::titleOf(box), QStringLiteral("您已经在会议中"));
            // There is nothing to decide here, so the box has only its confirming button.
            QVERIFY(box->findChild<QPushButton*>(QStringLiteral("pushButton_left"))->isHidden());
            QCOMPARE(box->findChild<QPushButton*>(QStringLiteral("pushButton_right"))->text(), QStringLiteral("确认"));
            press(box, "pushButton_right");
            QVERIFY(!service().waitForRequest(invite, 500));
            return;
        }
        QCOMPARE(ShownToUser::titleOf(box),
                 QStringLiteral("是否邀请“家人”中的成员加入会议？\n可直接邀请群内前200位成员快速会议，会议开始后仍能继续添加其他与会人"));
        // The members are asked; a refusal keeps a meeting from starting under the next tests.
        service().script(invite, ScriptedAnswer::error(400, 400, QStringLiteral("群组不存在")));
        // The refusal has been scripted before this press, since the request follows from it at
        // once.
        press(box, "pushButton_right");
        QVERIFY(service().waitForRequest(invite, TestWaits::kEventMs));
        QTRY_COMPARE(ShownToUser::openBoxTitle(), QStringLiteral("群组不存在"));
    }

    // A box answered after a reload rebuilt the rows sends nothing (the row it came from is gone).
    void boxOutlivesRow_data()
    {
        QTest::addColumn<int>("menuEntry");
        QTest::addColumn<QString>("path");
        QTest::newRow("delete") << int(AddrBookGroupItem::DeleteEntry) << "/delete";
        QTest::newRow("rename") << int(AddrBookGroupItem::RenameEntry) << "/edit";
        QTest::newRow("one-click meeting") << int(AddrBookGroupItem::MeetingEntry) << "/invite/user/list";
        QTest::newRow("leave") << int(AddrBookGroupItem::LeaveEntry) << "/user/leave";
    }

    void boxOutlivesRow()
    {
        QFETCH(int, menuEntry);
        QFETCH(QString, path);
        QVERIFY(load());
        const QString groupId = menuEntry == AddrBookGroupItem::LeaveEntry ? QStringLiteral("g_joined_1") : QStringLiteral("g-team");
        // QPointer turns null when the row is destroyed, which lets the test see that the reload
        // really removed this row and not just another one.
        QPointer<AddrBookGroupItem> r = row(groupId);
        QVERIFY(r);
        entry(r, menuEntry)->click();
        if (menuEntry == AddrBookGroupItem::RenameEntry) {
            ContactInputBtn* dialog = nullptr;
            QTRY_VERIFY((dialog = Find::topLevel<ContactInputBtn>()) != nullptr);
            // Return accepts the name as it is filled in, which leads to the same kind of question
            // box as the other three entries.
            QTest::keyClick(dialog->lineEdit(), Qt::Key_Return);
        }
        TipsWidget* box = waitForBox();
        QVERIFY(box);
        QSignalSpy shown(list, &AddrBookGroupList::setEmptyPage);
        // A change of the meeting state is used to force a reload while the box is still open.
        emit DataCenter::instance()->enterMeetingBtnEnable(true);
        QVERIFY(shown.wait(TestWaits::kEventMs));
        // The row may be destroyed only some time after the new rows are reported, so this is
        // waited for. Pressing earlier would test a row that still exists.
        QTRY_VERIFY(r.isNull());
        // The box is held as a raw pointer, so this step depends on it not being destroyed
        // together with the row.
        press(box, "pushButton_right");
        QVERIFY(!service().waitForRequest(QStringLiteral("/middle/contact/group/%1%2").arg(groupId, path), 500));
    }
};

QTEST_MAIN(TstGroupList)
#include "tst_grouplist.moc"

// The company and department pages of the address book against the local service over TLS: levels by
// rows and crumbs, member pages one at a time until all are listed, a failed half, stale navigations,
// the member card's ids, and the department page's one-click meeting: its button, the row boxes, the
// limit of 199, "全选", leaving selection and the meeting the confirmation starts.
#include "Book/AddrBookMyCompany.h"
#include "Book/DetailContact1.h"
#include "Book/DirBottons.h"
#include "Book/DirButton.h"
#include "Book/ItemContact.h"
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
#include "Tools/list/DayList.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/widgets/CheckBox.h"
#include "Tools/widgets/TipsWidget.h"

#include <QApplication>
#include <QHoverEvent>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>

#include <memory>

namespace {
QString departments(const QString& id) { return QStringLiteral("/middle/contact/department/%1/list").arg(id); }
QString members(const QString& id) { return QStringLiteral("/middle/contact/user/0/0/%1/list").arg(id); }

TipsWidget* waitForBox()
{
    if (!QTest::qWaitFor([] { return ShownToUser::openBox() != nullptr; }, TestWaits::kEventMs))
        return nullptr;
    return ShownToUser::openBox();
}

void press(TipsWidget* box, const char* which)
{
    if (auto* b = box ? box->findChild<QPushButton*>(QString::fromLatin1(which)) : nullptr)
        b->click();
}

} // namespace

class TstMyCompanyPage : public QObject
{
    Q_OBJECT

    ContactPageFixture f;
    AddrBookMyCompany* page = nullptr;

    LocalService& service() { return f.service.service; }
    QListWidget* list() const { return page->listWidget(); }
    int pending() const { return page->findChild<HttpRequrest*>(QString(), Qt::FindDirectChildrenOnly)->pendingCount(); }
    bool settled() { return QTest::qWaitFor([this] { return pending() == 0; }, TestWaits::kEventMs); }
    static LoginInfoBean* user() { return DataCenter::instance()->userInfo; }

    // The rows as "kind:id" from their items.
    QStringList rows() const
    {
        QStringList out;
        for (int i = 0; i < list()->count(); ++i)
            out << list()->item(i)->data(AddrBookMyCompany::KindRole).toString() + QLatin1Char(':') +
                       list()->item(i)->data(AddrBookMyCompany::IdRole).toString();
        return out;
    }
    // The paths of the contact requests the service received.
    QStringList contactRequests()
    {
        QStringList out;
        for (const RecordedRequest& r : service().requests()) {
            if (r.path.startsWith(QLatin1String("/middle/contact/")))
                out << r.path;
        }
        return out;
    }
    int memberRows() const { return rows().filter(QStringLiteral("contact:")).size(); }

    QStringList crumbs() const
    {
        QStringList out;
        for (DirButton* b : page->findChild<DirBottons*>()->buttons())
            out << b->text() + QLatin1Char('=') + b->key();
        return out;
    }

    bool open(const QString& id)
    {
        for (int i = 0; i < list()->count(); ++i) {
            if (list()->item(i)->data(AddrBookMyCompany::IdRole).toString() == id) {
                list()->scrollToItem(list()->item(i));
                QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(list()->item(i)).center());
                return true;
            }
        }
        return false;
    }

    // A member's row widget, its row scrolled into view first: rows have widgets only while in view.
    ItemContact* shown(const QString& id) const
    {
        for (int i = 0; i < list()->count(); ++i) {
            if (list()->item(i)->data(AddrBookMyCompany::IdRole).toString() == id)
                list()->scrollToItem(list()->item(i));
        }
        return page->memberRow(id);
    }

    void scrollToEnd()
    {
        QScrollBar* bar = list()->verticalScrollBar();
        bar->setValue(bar->maximum());
        emit bar->valueChanged(bar->value());
    }

    // Every member page of the level listed.
    bool listAll()
    {
        for (int i = 0; i < 20 && page->pager().canLoadMore(); ++i) {
            scrollToEnd();
            if (!settled())
                return false;
        }
        return !page->pager().canLoadMore();
    }

    bool company()
    {
        page->resetView();
        page->setDepartmentMode(false);
        page->loadCompany();
        return settled();
    }
    bool department()
    {
        page->resetView();
        page->setDepartmentMode(true);
        page->loadDepartment();
        return settled();
    }

    QPushButton* button(const char* name) const { return page->findChild<QPushButton*>(QString::fromLatin1(name)); }
    CheckBox* selectAll() const { return page->findChild<CheckBox*>(QStringLiteral("checkBox_all")); }
    QString count() const { return Find::text(page, QStringLiteral("select_count")); }

    // The department page in the leaf "测试组" with every member listed.
    bool testTeam()
    {
        return department() && open(QStringLiteral("D1005")) && settled() && listAll();
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(f.startWithHost(QSize(900, 640), &error), qPrintable(error));
    }

    void init()
    {
        f.resetContacts();
        page = new AddrBookMyCompany(f.host.get());
        page->setGeometry(0, 0, 900, 640);
        page->show();
        service().clearRequests();
    }

    void cleanup()
    {
        f.held->release();
        QTRY_COMPARE(pending(), 0);
        delete page;
        page = nullptr;
        ShownToUser::clear();
    }

    void cleanupTestCase()
    {
        f.stop();
    }

    // The company's top lists departments only and never pages; a department lists its sub-departments
    // above its members with the column header hidden; the root crumb goes back up without members.
    void levels()
    {
        QVERIFY(company());
        QCOMPARE(rows(), (QStringList{"department:D1001", "department:D1004", "department:D1006"}));
        QCOMPARE(crumbs(), QStringList{"本地测试企业=0"});
        QCOMPARE(service().requestCount(departments("0")), 1);
        for (const RecordedRequest& r : service().requests())
            QVERIFY2(!r.path.startsWith(QLatin1String("/middle/contact/user/")), qPrintable(r.path));
        scrollToEnd();
        QVERIFY(settled());
        QCOMPARE(contactRequests(), QStringList{departments("0")});
        QVERIFY(!button("pushButton_invite")->isVisible());

        QVERIFY(open("D1001") && settled());
        QCOMPARE(rows().mid(0, 3), (QStringList{"department:D1002", "department:D1005", "contact:10001"}));
        QCOMPARE(memberRows(), 6);
        QVERIFY(!page->findChild<QWidget*>(QStringLiteral("widget_4"))->isVisible());
        QCOMPARE(crumbs(), (QStringList{"本地测试企业=0", ">研发部=D1001"}));

        QVERIFY(open("D1002") && settled());
        QCOMPARE(rows(), (QStringList{"department:D1003", "contact:20008"}));
        QVERIFY(open("D1003") && settled());
        // A name holding the object name's separator stays whole: the item keeps its fields.
        QCOMPARE(rows(), QStringList{"contact:20009"});
        QVERIFY(page->findChild<QWidget*>(QStringLiteral("widget_4"))->isVisible());

        service().clearRequests();
        page->findChild<DirBottons*>()->buttons().at(0)->click();
        QVERIFY(settled());
        QCOMPARE(rows().size(), 3);
        QCOMPARE(contactRequests(), QStringList{departments("0")});
        QCOMPARE(crumbs(), QStringList{"本地测试企业=0"});
    }

    // 120 members: 50, 50 and 20, each page asked once, then nothing more; a failed page keeps its place.
    void memberPages()
    {
        QVERIFY(company() && open("D1006") && settled());
        QCOMPARE(memberRows(), 50);
        QStringList asked{"1"};
        for (int expected : {100, 120, 120}) {
            scrollToEnd();
            scrollToEnd(); // the page is out: a second scroll-end asks nothing
            QVERIFY(settled());
            QCOMPARE(memberRows(), expected);
        }
        QStringList pages;
        for (const RecordedRequest& r : service().requests(members("D1006")))
            pages << QString::number(r.json().value(QStringLiteral("page")).toInt());
        QCOMPARE(pages, (QStringList{"1", "2", "3"}));

        QVERIFY(company() && open("D1006") && settled());
        service().clearRequests();
        service().script(members("D1006"), ScriptedAnswer::error(500, 500, QStringLiteral("服务繁忙")));
        scrollToEnd();
        QVERIFY(settled());
        QTRY_COMPARE(ShownToUser::openBoxTitle(), QStringLiteral("服务繁忙"));
        ShownToUser::clear();
        scrollToEnd();
        QVERIFY(settled());
        QCOMPARE(memberRows(), 100);
        QCOMPARE(service().requests(members("D1006")).at(1).json().value(QStringLiteral("page")).toInt(), 2);
    }

    // The list still shades a hovered row and a selected one under the row's widget.
    void rowLooks()
    {
        QVERIFY(company() && open("D1006") && settled());
        QListWidgetItem* item = list()->item(1);
        const QPoint at(list()->viewport()->width() - 20, list()->visualItemRect(item).center().y());
        // As the page shows it, over the page's own background.
        auto colour = [this, at] { return page->grab().toImage().pixelColor(list()->viewport()->mapTo(page, at)); };
        const QColor plain = colour();
        QHoverEvent enter(QEvent::HoverMove, at, QPoint(-1, -1));
        QApplication::sendEvent(list()->viewport(), &enter);
        const QColor hovered = colour();
        QHoverEvent leave(QEvent::HoverLeave, QPoint(-1, -1), at);
        QApplication::sendEvent(list()->viewport(), &leave);
        QCOMPARE(colour(), plain);
        item->setSelected(true);
        const QColor selected = colour();
        QVERIFY2(hovered != plain && selected != plain && selected != hovered,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(plain.name(), hovered.name(), selected.name())));
    }

    // A failed department half still shows the members under the failure's box.
    void failedDepartments()
    {
        service().script(departments("D1001"), ScriptedAnswer::error(500, 500, QStringLiteral("部门查询失败")));
        QVERIFY(department());
        QTRY_COMPARE(ShownToUser::openBoxTitle(), QStringLiteral("部门查询失败"));
        QCOMPARE(memberRows(), 6);
        QCOMPARE(rows().filter(QStringLiteral("department:")).size(), 0);
        QCOMPARE(page->findChild<QStackedWidget*>(QStringLiteral("stackedWidget"))->currentIndex(), 0);
    }

    // Answers of a level the user has left are dropped, whichever half was still out.
    void staleNavigation_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("members") << members("D1002");
        QTest::newRow("departments") << departments("D1002");
    }

    void staleNavigation()
    {
        QFETCH(QString, path);
        QVERIFY(company() && open("D1001") && settled());
        f.held->hold(path);
        QVERIFY(open("D1002"));
        QVERIFY(service().waitForRequest(path, TestWaits::kEventMs));
        page->findChild<DirBottons*>()->buttons().at(0)->click();
        QTRY_COMPARE(rows(), (QStringList{"department:D1001", "department:D1004", "department:D1006"}));
        f.held->release();
        QVERIFY(settled());
        QCOMPARE(rows(), (QStringList{"department:D1001", "department:D1004", "department:D1006"}));
        QCOMPARE(page->currentDepartmentId(), QStringLiteral("0"));
    }

    // The card asks within the user's own enterprise; a member the user may not open toasts.
    void memberCard()
    {
        QVERIFY(company() && open("D1001") && settled() && open("D1002") && settled() && open("D1003") && settled());
        QVERIFY(open("20009"));
        QCOMPARE(ShownToUser::toasts(), QStringList{"您的权限不足"});
        QVERIFY(!page->card()->isVisible());
        ShownToUser::clear();
        page->findChild<DirBottons*>()->buttons().at(1)->click();
        QVERIFY(settled());
        service().clearRequests();
        QVERIFY(open("20001"));
        const QString info = QStringLiteral("/middle/contact/user/0/E1001/20001/info");
        QVERIFY(service().waitForRequest(info, TestWaits::kEventMs));
        QTRY_VERIFY(page->card()->isVisible());
        QCOMPARE(page->card()->contact().orgGroupId, QStringLiteral("0"));
        QCOMPARE(page->card()->contact().enterpriseName, QStringLiteral("本地测试企业"));
        QCOMPARE(page->card()->geometry().right() + 1, page->width());
    }

    // "一键发会": hidden where the level has sub-departments, shown in a leaf (also after further pages),
    // following the meeting state; in selection the rows' boxes follow their rules.
    void inviteButton()
    {
        QVERIFY(department());
        QCOMPARE(crumbs(), QStringList{"研发部=D1001"});
        QPushButton* invite = button("pushButton_invite");
        QVERIFY(!invite->isVisible());
        QVERIFY(open("D1005") && settled());
        QVERIFY(invite->isVisible() && invite->isEnabled());
        scrollToEnd();
        QVERIFY(settled());
        QCOMPARE(memberRows(), 100);
        QVERIFY(invite->isVisible());
        emit DataCenter::instance()->enterMeetingBtnEnable(false);
        QVERIFY(!invite->isEnabled());
        emit DataCenter::instance()->enterMeetingBtnEnable(true);
        QVERIFY(invite->isEnabled());

        invite->click();
        QVERIFY(page->isSelecting() && !invite->isVisible());
        QVERIFY(page->findChild<QWidget*>(QStringLiteral("widget_bottom"))->isVisible());
        auto state = [this](const char* id) { return shown(QString::fromLatin1(id))->checkState(); };
        QCOMPARE(state("10001"), int(CheckBox::CheckedDisabled));   // the user
        QCOMPARE(state("21001"), int(CheckBox::UncheckedDisabled)); // may not be invited
        QCOMPARE(state("21002"), int(CheckBox::UncheckedDisabled)); // no corpId
        QCOMPARE(state("21003"), int(CheckBox::UncheckedDisabled)); // no meeting business type
        QCOMPARE(state("91007"), int(CheckBox::UncheckedDisabled)); // no meeting business type
        QCOMPARE(state("91001"), int(CheckBox::Unchecked));
        for (const char* id : {"10001", "21001", "91001", "91002"})
            QVERIFY(open(QString::fromLatin1(id)));
        QCOMPARE(page->selectedContacts().keys(), (QStringList{"91001", "91002"}));
        QCOMPARE(page->selectedContacts().value("91001").contactFrom, QStringLiteral("ENTERPRISE"));
        QCOMPARE(count(), QStringLiteral("已选择: 2"));
        QVERIFY(!page->card()->isVisible());

        // "取消", then "一键发会" again: an empty selection.
        button("pushButton_cancel")->click();
        QVERIFY(!page->isSelecting() && invite->isVisible());
        QCOMPARE(state("91001"), int(CheckBox::Unchecked));
        invite->click();
        QVERIFY(page->selectedContacts().isEmpty());
        QCOMPARE(count(), QStringLiteral("已选择: 0"));

        // A crumb ends selection and reloads that level.
        QVERIFY(open("91003"));
        service().clearRequests();
        page->findChild<DirBottons*>()->buttons().at(0)->click();
        QVERIFY(!page->isSelecting());
        QVERIFY(!invite->isVisible());
        QVERIFY(settled());
        QCOMPARE(service().requestCount(departments("D1001")), 1);
        QVERIFY(!invite->isVisible());
    }

    // "全选" over 250 colleagues stops at 199 with the toast and leaves "全选" unticked; a single row past
    // the limit is refused; unticking a row unticks "全选"; the user is never selected.
    void selectAllLimit()
    {
        QVERIFY(testTeam());
        QCOMPARE(memberRows(), 295);
        button("pushButton_invite")->click();
        selectAll()->setState(CheckBox::Checked, true);
        QCOMPARE(page->selectedContacts().size(), AddrBookMyCompany::kMaxSelected);
        QVERIFY(!page->selectedContacts().contains(QStringLiteral("10001")));
        QCOMPARE(selectAll()->state(), int(CheckBox::Unchecked));
        QVERIFY(ShownToUser::toasts().contains(QStringLiteral("您当前添加的人数已超上限")));
        QCOMPARE(count(), QStringLiteral("已选择: 199"));
        ShownToUser::clear();
        QVERIFY(open("91291"));
        QCOMPARE(shown(QStringLiteral("91291"))->checkState(), int(CheckBox::Unchecked));
        QCOMPARE(page->selectedContacts().size(), AddrBookMyCompany::kMaxSelected);
        QCOMPARE(ShownToUser::toasts(), QStringList{"您当前添加的人数已超上限"});

        selectAll()->setState(CheckBox::Unchecked, true);
        QVERIFY(page->selectedContacts().isEmpty());
        // Only the first page: under the limit, "全选" stays ticked until a row is unticked.
        QVERIFY(department() && open("D1005") && settled());
        button("pushButton_invite")->click();
        selectAll()->setState(CheckBox::Checked, true);
        QCOMPARE(selectAll()->state(), int(CheckBox::Checked));
        const int selected = page->selectedContacts().size();
        QVERIFY(selected > 0 && selected < 50);
        QVERIFY(open("91001"));
        QCOMPARE(selectAll()->state(), int(CheckBox::Unchecked));
        QCOMPARE(page->selectedContacts().size(), selected - 1);
    }

    // A level of 295 members has widgets for the rows in view only. A row that scrolls into view later
    // shows its member, its box's rule and the selection as they stand; "取消" reaches rows made after it.
    void rowsInView()
    {
        QVERIFY(testTeam());
        QCOMPARE(memberRows(), 295);
        auto* rows = qobject_cast<DayList*>(list());
        QVERIFY(rows);
        const int fit = list()->viewport()->height() / 54 + 1;
        QVERIFY2(rows->rowWidgetCount() <= 2 * fit, qPrintable(QString::number(rows->rowWidgetCount())));
        QVERIFY(!page->memberRow(QStringLiteral("10001")));

        button("pushButton_invite")->click();
        selectAll()->setState(CheckBox::Checked, true);
        QCOMPARE(page->selectedContacts().size(), AddrBookMyCompany::kMaxSelected);
        const QString last = page->selectedContacts().lastKey();
        ItemContact* row = shown(last);
        QVERIFY(row && row->checkBox()->isVisibleTo(row));
        QCOMPARE(row->objectName(), QStringLiteral("contact$$$%1$$$true").arg(last));
        QCOMPARE(row->contact().userId, last);
        QCOMPARE(row->checkState(), int(CheckBox::Checked));
        QCOMPARE(shown(QStringLiteral("91291"))->checkState(), int(CheckBox::Unchecked));
        QCOMPARE(shown(QStringLiteral("91287"))->checkState(), int(CheckBox::UncheckedDisabled)); // no meeting business type
        QCOMPARE(shown(QStringLiteral("10001"))->checkState(), int(CheckBox::CheckedDisabled));    // the user
        QVERIFY2(rows->rowWidgetCount() <= 2 * fit, qPrintable(QString::number(rows->rowWidgetCount())));

        button("pushButton_cancel")->click();
        row = shown(last);
        QVERIFY(!row->checkBox()->isVisibleTo(row));
        QCOMPARE(row->checkState(), int(CheckBox::Unchecked));
    }

    // Confirmed: the colleagues in ascending userId, then the user; nobody selected: the user alone;
    // "取消" starts nothing; in a meeting the page refuses.
    void oneClickMeeting_data()
    {
        QTest::addColumn<QStringList>("picked");
        QTest::addColumn<QStringList>("attendees");
        QTest::newRow("two") << QStringList{"91003", "91001"} << QStringList{"91001", "91003"};
        QTest::newRow("nobody") << QStringList{} << QStringList{};
        QTest::newRow("one") << QStringList{"91002"} << QStringList{"91002"};
    }

    // Nobody to tick. In the leaf "桌面端小组", whose only member may not be invited, "全选" cannot be
    // ticked: a click leaves it unticked and the count at 0, in step with the selection. Where colleagues
    // can be ticked, "全选" ticks them and unticks them again.
    void nobodyChosen_data()
    {
        QTest::addColumn<QStringList>("levels"); // opened from the user's own department
        QTest::addColumn<bool>("canSelectAll");
        QTest::newRow("only member locked") << QStringList{"D1002", "D1003"} << false;
        QTest::newRow("colleagues to tick") << QStringList{"D1005"} << true;
    }
    void nobodyChosen()
    {
        QFETCH(QStringList, levels);
        QFETCH(bool, canSelectAll);
        QVERIFY(MeetEngineStandIn::start());
        meetsdkcontrol::setLoginState(2);
        QVERIFY(department());
        for (const QString& id : levels)
            QVERIFY(open(id) && settled());
        QPushButton* invite = button("pushButton_invite");
        QVERIFY(invite->isVisible());
        invite->click();
        QVERIFY(button("pushButton_submit")->isVisible());

        QTest::mouseClick(Find::child<QPushButton>(selectAll(), QStringLiteral("btn_check_box")), Qt::LeftButton);
        QCOMPARE(selectAll()->state() == CheckBox::Checked, canSelectAll);
        QCOMPARE(page->selectedContacts().isEmpty(), !canSelectAll);
        QCOMPARE(count(), QStringLiteral("已选择: %1").arg(page->selectedContacts().size()));
        QCOMPARE(selectAll()->state() != CheckBox::UncheckedDisabled, canSelectAll);
        if (canSelectAll) {
            QTest::mouseClick(Find::child<QPushButton>(selectAll(), QStringLiteral("btn_check_box")), Qt::LeftButton);
            QVERIFY(page->selectedContacts().isEmpty());
            QCOMPARE(count(), QStringLiteral("已选择: 0"));
        }
    }

    void oneClickMeeting()
    {
        QFETCH(QStringList, picked);
        QFETCH(QStringList, attendees);
        QVERIFY(MeetEngineStandIn::start());
        meetsdkcontrol::setLoginState(2);
        QVERIFY(department() && open("D1005") && settled());
        button("pushButton_invite")->click();
        for (const QString& id : picked)
            open(id);
        button("pushButton_submit")->click();
        TipsWidget* box = waitForBox();
        QCOMPARE(ShownToUser::titleOf(box), QStringLiteral("您是否确认邀请参会人并快速发会？"));
        press(box, "pushButton_left");
        QVERIFY(page->isSelecting());
        QTRY_VERIFY(ShownToUser::openBoxes().isEmpty());
        QVERIFY(MeetEngineStandIn::calls({"CreateConf"}).isEmpty());

        button("pushButton_submit")->click();
        press(waitForBox(), "pushButton_right");
        QTRY_VERIFY(!MeetEngineStandIn::lastCreateAttendees().isEmpty());
        QStringList ids;
        for (const QString& a : MeetEngineStandIn::lastCreateAttendees())
            ids << a.section(QLatin1Char('|'), 1, 1);
        QCOMPARE(ids, attendees + QStringList{user()->userId});
        // Each colleague with his name, corporation and meeting business type ("DESKTOP_CLIENT" is 6), the
        // user with his own.
        const QStringList created = MeetEngineStandIn::lastCreateAttendees();
        const QStringList types = MeetEngineStandIn::lastCreateAttendeeTypes();
        for (int i = 0; i < attendees.size(); ++i) {
            QCOMPARE(created.at(i), QStringLiteral("测试组员工%1|%2|C1001").arg(attendees.at(i).toInt() - 91000).arg(attendees.at(i)));
            QCOMPARE(types.at(i), QStringLiteral("6"));
        }
        QCOMPARE(created.last(), user()->username + "|" + user()->userId + "|" + user()->corpId);
        QVERIFY(!page->isSelecting());
        QVERIFY(button("pushButton_invite")->isVisible());
        meetsdkcontrol::reset();
        meetsdkcontrol::setLoginState(2);
        JoinMeetingDlgHandler::instance()->resetCreateState();
    }

    void inMeeting()
    {
        QVERIFY(MeetEngineStandIn::start());
        meetsdkcontrol::setUserState(1);
        QVERIFY(DataCenter::instance()->isInMeeting());
        QVERIFY(department() && open("D1005") && settled());
        QPushButton* invite = button("pushButton_invite");
        QVERIFY(invite->isVisible() && !invite->isEnabled());
        page->on_pushButton_invite_clicked();
        page->on_pushButton_submit_clicked();
        TipsWidget* box = waitForBox();
        QCOMPARE(ShownToUser::titleOf(box), QStringLiteral("您已经在会议中"));
        meetsdkcontrol::setUserState(0);
        QVERIFY(!DataCenter::instance()->isInMeeting());
        QVERIFY(MeetEngineStandIn::calls({"CreateConf"}).isEmpty());
    }
};

QTEST_MAIN(TstMyCompanyPage)
#include "tst_mycompanypage.moc"

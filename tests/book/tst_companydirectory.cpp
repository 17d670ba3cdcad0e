// The enterprise directory against the local service over TLS: the four levels by rows and crumbs, the
// crumbs' levels, the department/member pair whichever half answers first or fails, paging one page at
// a time, no request where nothing is paged, the member card's ids, the permission toast, and a service
// that stops answering.
#include "Book/BookCompanyGroup.h"
#include "Book/DetailContact1.h"
#include "Book/DirBottons.h"
#include "Book/DirButton.h"
#include "Book/ItemContact.h"
#include "ContactPageFixture.h"
#include "ContactSeed.h"
#include "DataCenter.h"
#include "HeldRequests.h"
#include "Main/MainWindow.h"
#include "ShownToUser.h"
#include "Tools/net/HttpRequrest.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QListWidget>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QStackedWidget>
#include <QTest>

#include <memory>

namespace {
const QString kGroups = QStringLiteral("/middle/contact/orgGroup/list");
// The tail is the path of ids, group/enterprise/department: "OG1/E2004/0" gives
// /middle/contact/department/OG1/E2004/0/list. The member path is built from the same tail, so
// both halves of a pair share it.
QString departments(const QString& tail) { return QStringLiteral("/middle/contact/department/") + tail + QStringLiteral("/list"); }
QString members(const QString& tail) { return QStringLiteral("/middle/contact/user/") + tail + QStringLiteral("/list"); }
} // namespace

class TstCompanyDirectory : public QObject
{
    Q_OBJECT

    ContactPageFixture f;
    // Created anew in init() and deleted in cleanup(), while the host, the service and the rest of
    // the fixture last for the whole run.
    BookCompanyGroup* page = nullptr;

    LocalService& service() { return f.service.service; }
    QListWidget* list() const { return page->listWidget(); }
    // Looks at direct children only, so requests made through an object that belongs to a nested
    // widget are not counted.
    int pending() const { return page->findChild<HttpRequrest*>(QString(), Qt::FindDirectChildrenOnly)->pendingCount(); }
    // Returns true at once when nothing is pending, so it only means something after an action
    // that has already started its request.
    bool settled() { return QTest::qWaitFor([this] { return pending() == 0; }, TestWaits::kEventMs); }

    // The rows as "kind:id:rest" from their object names.
    QStringList rows() const
    {
        QStringList out;
        for (int i = 0; i < list()->count(); ++i)
            out << BookCompanyGroup::rowFields(list()->itemWidget(list()->item(i))->objectName()).join(QLatin1Char(':'));
        return out;
    }

    QStringList crumbs() const
    {
        // Each crumb becomes "text=level", the level being the payload stored on the button, such
        // as ">生产部=3".
        QStringList out;
        for (DirButton* b : page->findChild<DirBottons*>()->buttons())
            out << QStringLiteral("%1=%2").arg(b->text()).arg(b->data().toInt());
        return out;
    }

    // Index 1 of the stack is the empty page.
    bool emptyPage() const { return page->findChild<QStackedWidget*>(QStringLiteral("stackedWidget"))->currentIndex() == 1; }

    // A click on the row whose id is `id`.
    bool open(const QString& id)
    {
        // The row is scrolled into view first because visualItemRect is in viewport coordinates
        // and a click outside the viewport would miss it. The click goes to the viewport, where
        // item views take their mouse events. This does not wait for the answer, so callers follow
        // it with settled(); false means that no row has the id.
        for (int i = 0; i < list()->count(); ++i) {
            if (BookCompanyGroup::rowFields(list()->itemWidget(list()->item(i))->objectName()).at(1) == id) {
                list()->scrollToItem(list()->item(i));
                QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(list()->item(i)).center());
                return true;
            }
        }
        return false;
    }

    // Starts over from the group level and opens one row per id, waiting for each level before
    // looking for the next row. {"OG1", "E2004"} ends at the enterprise's top, an empty list at
    // the groups. The requests made on the way stay in the service's record, so tests that count
    // must clear it or allow for them.
    bool walk(const QStringList& ids)
    {
        page->resetData();
        page->showEnterpriseGroups();
        if (!settled())
            return false;
        for (const QString& id : ids) {
            if (!open(id) || !settled())
                return false;
        }
        return true;
    }

    void scrollToEnd()
    {
        // setValue() signals only when the value changes. The explicit emit makes a repeated call,
        // or one on a list too short to scroll, still reach the page as a scroll event.
        QScrollBar* bar = list()->verticalScrollBar();
        bar->setValue(bar->maximum());
        emit bar->valueChanged(bar->value());
    }

    // Leaves out department rows, which share the list with the members.
    int memberRows() const { return rows().filter(QRegularExpression("^contact:")).size(); }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(f.startWithHost(QSize(900, 640), &error), qPrintable(error));
    }

    void init()
    {
        f.resetContacts();
        page = new BookCompanyGroup(f.host.get());
        page->setGeometry(0, 0, 900, 640);
        page->show();
        // Cleared last, so nothing asked while the page was being built enters the test's counts.
        service().clearRequests();
    }

    void cleanup()
    {
        // The order matters: held answers are let go first, since a request waiting for one would
        // keep pending() above 0, and the page is deleted only when nothing is outstanding.
        // Messages are cleared at the end so that the next test sees only its own.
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

    // Down the four levels and back up by the crumbs, with what each level asks and shows.
    void levels()
    {
        QVERIFY(walk({}));
        QCOMPARE(rows(), (QStringList{"department:OG1:合作企业群", "department:OG/2?#:行业联盟"}));
        QCOMPARE(crumbs(), QStringList{"企业群组=0"});
        QCOMPARE(page->level(), TypeOrgGroups);

        QVERIFY(open("OG1") && settled());
        QCOMPARE(page->level(), TypeEnterprises);
        QCOMPARE(rows(), (QStringList{"department:E2001:北辰科技", "department:E2002:南岭物流", "department:E2003:东岳医疗", "department:E2004:西江制造"}));
        QCOMPARE(service().requests(QStringLiteral("/middle/contact/enterprise/OG1/list")).at(0).json(),
                 (QJsonObject{{"keyword", ""}, {"page", 1}, {"pageSize", 50}}));

        // Cleared so that the loop below judges only the requests caused by opening E2004.
        service().clearRequests();
        QVERIFY(open("E2004") && settled());
        QCOMPARE(page->level(), TypeEnterpriseRoot);
        QCOMPARE(rows(), (QStringList{"department:W-D1:生产部", "department:W-D2:行政部"}));
        // The top level asks departments only.
        QCOMPARE(service().requestCount(departments("OG1/E2004/0")), 1);
        // Goes through every recorded path instead of counting one, so a member request with any
        // ids would be caught.
        for (const RecordedRequest& r : service().requests())
            QVERIFY2(!r.path.startsWith(QLatin1String("/middle/contact/user/")), qPrintable(r.path));

        QVERIFY(open("W-D1") && settled());
        QCOMPARE(page->level(), TypeDepartment);
        QCOMPARE(rows(), (QStringList{"department:W-D11:一车间", "department:W-D12:二车间", "contact:80001:true"}));
        QVERIFY(!emptyPage());
        QVERIFY(open("W-D12") && settled());
        // One full page of 50 on top of the department row that comes first.
        QCOMPARE(rows().size(), 51);
        QCOMPARE(rows().first(), QStringLiteral("department:W-D121:$$$质检$$$班"));
        QVERIFY(open("W-D121") && settled());
        QCOMPARE(page->level(), TypeDepartment);
        QCOMPARE(rows().size(), 12);
        // The level number stops at 3: departments nested in departments all share it, so only the
        // crumb's key tells them apart. The name with dollar signs must come through unchanged.
        QCOMPARE(crumbs(), (QStringList{"企业群组=0", ">合作企业群=1", ">西江制造=2", ">生产部=3", ">二车间=3", ">$$$质检$$$班=3"}));

        // Back up: the crumb's level and key.
        page->findChild<DirBottons*>()->buttons().at(2)->click();
        QVERIFY(settled());
        QCOMPARE(page->level(), TypeEnterpriseRoot);
        QCOMPARE(rows(), (QStringList{"department:W-D1:生产部", "department:W-D2:行政部"}));
        // Going back to crumb 2 keeps crumbs 0 to 2 and drops the three departments below.
        QCOMPARE(crumbs().size(), 3);
        page->findChild<DirBottons*>()->buttons().at(0)->click();
        QVERIFY(settled());
        QCOMPARE(page->level(), TypeOrgGroups);
        QCOMPARE(rows().size(), 2);

        // An enterprise group's id goes as one encoded segment, and its enterprises come in pages.
        QVERIFY(open("OG/2?#") && settled());
        // The first page is full at 50 rows; scrolling to the end brings the remaining 10. The id
        // itself holds a slash, a question mark and a hash, which unencoded would split or cut the
        // path, so the recorded path must show it whole.
        QCOMPARE(rows().size(), 50);
        QVERIFY(service().requestCount(QStringLiteral("/middle/contact/enterprise/OG/2?#/list")) >= 1);
        scrollToEnd();
        QVERIFY(settled());
        QCOMPARE(rows().size(), 60);
    }

    // Departments stay above members whichever half answers first.
    void pairOrder_data()
    {
        QTest::addColumn<bool>("holdDepartments");
        QTest::newRow("departments late") << true;
        QTest::newRow("members late") << false;
    }

    void pairOrder()
    {
        QFETCH(bool, holdDepartments);
        QVERIFY(walk({"OG1", "E2004"}));
        // Set after the walk and before the click, so exactly one half of the pair for W-D1 is
        // held back.
        f.held->hold(holdDepartments ? departments("OG1/E2004/W-D1") : members("OG1/E2004/W-D1"));
        QVERIFY(open("W-D1"));
        const QString other = holdDepartments ? members("OG1/E2004/W-D1") : departments("OG1/E2004/W-D1");
        QVERIFY(service().waitForRequest(other, TestWaits::kEventMs));
        // Gives the free half time to arrive. The list must still be empty then: rows appear only
        // once both halves are in, which is what keeps the order fixed.
        QTest::qWait(300);
        QCOMPARE(rows(), QStringList{});
        f.held->release();
        QVERIFY(settled());
        QCOMPARE(rows(), (QStringList{"department:W-D11:一车间", "department:W-D12:二车间", "contact:80001:true"}));
    }

    // One half failing shows the other with the failure's msg; both failing, the empty page.
    void halfFails_data()
    {
        QTest::addColumn<bool>("departmentsFail");
        QTest::addColumn<bool>("membersFail");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("departments 500") << true << false << QStringList{"contact:80001:true"};
        QTest::newRow("members 500") << false << true << QStringList{"department:W-D11:一车间", "department:W-D12:二车间"};
        QTest::newRow("both 500") << true << true << QStringList{};
    }

    void halfFails()
    {
        QFETCH(bool, departmentsFail);
        QFETCH(bool, membersFail);
        QFETCH(QStringList, expected);
        // The walk ends above W-D1, so the answers scripted next are still unused when the row is
        // opened.
        QVERIFY(walk({"OG1", "E2004"}));
        if (departmentsFail)
            service().script(departments("OG1/E2004/W-D1"), ScriptedAnswer::error(500, 500, QStringLiteral("部门服务繁忙")));
        if (membersFail)
            service().script(members("OG1/E2004/W-D1"), ScriptedAnswer::error(500, 500, QStringLiteral("成员服务繁忙")));
        QVERIFY(open("W-D1") && settled());
        QCOMPARE(rows(), expected);
        QCOMPARE(emptyPage(), expected.isEmpty());
        // The boxes share their key: with both failing one of them shows.
        QTRY_VERIFY(!ShownToUser::openBoxTitles().isEmpty());
        const QStringList titles = ShownToUser::openBoxTitles();
        if (departmentsFail != membersFail)
            QCOMPARE(titles, QStringList{departmentsFail ? QStringLiteral("部门服务繁忙") : QStringLiteral("成员服务繁忙")});
        else
            QVERIFY(titles.contains(QStringLiteral("部门服务繁忙")) || titles.contains(QStringLiteral("成员服务繁忙")));
    }

    // Answers of a level the user has left show nowhere.
    void leftLevelDropped()
    {
        QVERIFY(walk({"OG1", "E2004", "W-D1"}));
        const QString heldPath = members("OG1/E2004/W-D12");
        // Only the member half is held; the department half of W-D12 may answer, so the page is
        // left with its pair incomplete.
        f.held->hold(heldPath);
        QVERIFY(open("W-D12"));
        QVERIFY(service().waitForRequest(heldPath, TestWaits::kEventMs));
        const QStringList parent{"department:W-D11:一车间", "department:W-D12:二车间", "contact:80001:true"};
        // Crumb 3 is W-D1, after the group list, OG1 and E2004. Its rows are awaited directly
        // because settled() would also wait for the request that is still held.
        page->findChild<DirBottons*>()->buttons().at(3)->click();
        QTRY_COMPARE(rows(), parent);
        f.held->release();
        QVERIFY(settled());
        // Lets anything queued by the late answer run before the rows are compared again.
        QCoreApplication::processEvents();
        QCOMPARE(rows(), parent);
        QCOMPARE(page->level(), TypeDepartment);
        // Paging goes on from the parent's own members, not from the dropped page.
        QCOMPARE(service().requestCount(members("OG1/E2004/W-D1")), 2);
    }

    // Member pages: one at a time while scroll events repeat; none at the group level or at an
    // enterprise's top (department "0").
    void paging()
    {
        QVERIFY(walk({}));
        scrollToEnd();
        QTest::qWait(200);
        // The one request is the walk's own; scrolling at the group level must not add another.
        QCOMPARE(service().requestCount(kGroups), 1);

        QVERIFY(walk({"OG1", "E2004"}));
        // Cleared after the walk, so a count of 0 speaks for the scrolling alone.
        service().clearRequests();
        scrollToEnd();
        QTest::qWait(200);
        QCOMPARE(service().requests().size(), 0);

        QVERIFY(open("W-D1") && settled());
        QVERIFY(open("W-D11") && settled());
        QCOMPARE(memberRows(), 50);
        const QString path = members("OG1/E2004/W-D11");
        // Held only now, after the first page has arrived, so the second page stays outstanding
        // while the scroll events repeat.
        f.held->hold(path);
        for (int i = 0; i < 5; ++i) {
            scrollToEnd();
            QCoreApplication::processEvents();
        }
        QVERIFY(service().waitForRequest(path, TestWaits::kEventMs, 1));
        QTest::qWait(200);
        // Page 1 from opening the department and page 2 from the first scroll; the other four
        // scrolls must not ask again while page 2 is on its way.
        QCOMPARE(service().requestCount(path), 2);
        f.held->release();
        QVERIFY(settled());
        QCOMPARE(memberRows(), 100);
        QStringList ids = rows();
        // Putting the rows into a set shows that all 100 differ, so page 2 was added and page 1
        // not repeated.
        QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), 100);
        QCOMPARE(service().requests(path).at(1).json(), (QJsonObject{{"page", 2}, {"pageSize", 50}}));
    }

    // The card gets the path's ids; a member without the right gets the toast instead.
    void memberClick_data()
    {
        QTest::addColumn<bool>("invite");
        QTest::newRow("may be invited") << true;
        QTest::newRow("no right") << false;
    }

    void memberClick()
    {
        QFETCH(bool, invite);
        // Qt's JSON classes hand out copies, so changing the member alone has no effect on the
        // seed. Each level is written back into its parent: member, members, department,
        // departments, enterprise, enterprises, section. This comes before the walk because the
        // row takes the right from the service's answer.
        QJsonObject c = service().data().section(QStringLiteral("contacts"));
        QJsonArray enterprises = c.value(QStringLiteral("enterprises")).toArray();
        for (int e = 0; e < enterprises.size(); ++e) {
            QJsonObject ent = enterprises.at(e).toObject();
            if (ent.value(QStringLiteral("enterpriseId")).toString() != QLatin1String("E2004"))
                continue;
            QJsonArray ds = ent.value(QStringLiteral("departments")).toArray();
            QJsonObject d = ds.at(0).toObject();
            QJsonArray ms = d.value(QStringLiteral("members")).toArray();
            QJsonObject m = ms.at(0).toObject();
            m.insert(QStringLiteral("isInvite"), invite);
            ms.replace(0, m);
            d.insert(QStringLiteral("members"), ms);
            ds.replace(0, d);
            ent.insert(QStringLiteral("departments"), ds);
            enterprises.replace(e, ent);
        }
        c.insert(QStringLiteral("enterprises"), enterprises);
        service().data().setSection(QStringLiteral("contacts"), c);
        QVERIFY(walk({"OG1", "E2004", "W-D1"}));
        // The third field of a member row is the right to invite, so the click can be decided from
        // the row itself.
        QCOMPARE(rows().last(), QStringLiteral("contact:80001:%1").arg(invite ? "true" : "false"));
        QVERIFY(open("80001"));
        // Opening a person is not a step down: the level stays that of the department.
        QCOMPARE(page->level(), TypeDepartment);
        if (!invite) {
            QTRY_VERIFY(ShownToUser::toasts().contains(QStringLiteral("您的权限不足")));
            // A card that opened late, after the toast, would still be caught.
            QTest::qWait(200);
            QVERIFY(!page->card()->isVisible());
            return;
        }
        QVERIFY(service().waitForRequest(QStringLiteral("/middle/contact/user/OG1/E2004/80001/info"), TestWaits::kEventMs));
        QTRY_VERIFY(page->card()->isVisible());
        QCOMPARE(page->card()->contact().orgGroupId, QStringLiteral("OG1"));
        QCOMPARE(page->card()->contact().enterpriseId, QStringLiteral("E2004"));
        // right() is left + width - 1, so in a page 900 wide the card ends at 899 and, being 375
        // wide, starts at 525.
        QCOMPARE(page->card()->geometry().right(), page->width() - 1);
        QCOMPARE(page->card()->width(), 375);
    }

    // The column titles name a person's name and number: they head lists that hold people, never the
    // lists of groups, companies or departments alone.
    void columnTitles_data()
    {
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<bool>("titled");
        QTest::newRow("enterprise groups") << QStringList{} << false;
        QTest::newRow("companies") << QStringList{"OG1"} << false;
        QTest::newRow("departments") << QStringList{"OG1", "E2004"} << false;
        QTest::newRow("departments and a member") << QStringList{"OG1", "E2004", "W-D1"} << true;
    }
    void columnTitles()
    {
        QFETCH(QStringList, path);
        QFETCH(bool, titled);
        QVERIFY(walk(path));
        // Guards against a false pass: titles hidden because nothing was loaded would look the
        // same as titles hidden for a list without people.
        QVERIFY(list()->count() > 0);
        // isHidden() reports the widget's own state, whereas isVisible() would also depend on its
        // parents being shown.
        QCOMPARE(!page->findChild<QWidget*>(QStringLiteral("widget_list_title"))->isHidden(), titled);
    }

    // A department without sub-departments and members: the empty page without column titles.
    void emptyDepartment()
    {
        QVERIFY(walk({"OG1", "E2004", "W-D1"}));
        // The two halves answer in different shapes: departments as a bare array, members as an
        // object with paging fields. Both have to be empty for the empty page.
        service().script(departments("OG1/E2004/W-D11"), ScriptedAnswer::json(QJsonArray{}));
        service().script(members("OG1/E2004/W-D11"), ScriptedAnswer::json(QJsonObject{{"page", 1}, {"pageSize", 50}, {"total", 0}, {"results", QJsonArray{}}}));
        QVERIFY(open("W-D11") && settled());
        QVERIFY(emptyPage());
        QVERIFY(page->findChild<QWidget*>(QStringLiteral("widget_list_title"))->isHidden());
    }

    // A service that has stopped: both halves fail in the request layer, the page shows its empty
    // state and keeps nothing waiting. Runs last: the service stays stopped.
    void stoppedService()
    {
        QVERIFY(walk({"OG1", "E2004"}));
        // Stopped only after the walk, which needs live answers to reach the enterprise's top.
        service().stop();
        QVERIFY(open("W-D1"));
        QVERIFY(settled());
        QVERIFY(emptyPage());
        // Groups, OG1, E2004 and W-D1: the crumb of the opened department stays although its
        // content failed to load, so the user can still go back.
        QCOMPARE(crumbs().size(), 4);
        // After a failed load there is no next page to ask for, so scrolling must not start a
        // request. This is checked at once, without waiting for one to finish.
        scrollToEnd();
        QCOMPARE(pending(), 0);
    }
};

QTEST_MAIN(TstCompanyDirectory)
#include "tst_companydirectory.moc"

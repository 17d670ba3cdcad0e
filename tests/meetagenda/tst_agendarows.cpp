/*
 * Checks the agenda's two row widgets, one for coming and one for running meetings, both on their
 * own and inside the paged list. The tests take a row, built from a record or found in the loaded
 * agenda, and drive it through its buttons, menu slots or the meeting-state signal. They then read
 * the effects where they land: the engine's recorded joins, the requests at the local service, and
 * the labels, boxes, toasts and clipboard the user sees. The service's meetings and the clipboard
 * are shared, so init() puts them back first, and cleanup() waits until pending joins are done.
 */
#include "JoinStartFixture.h"
#include "ListPageFixture.h"
#include "Meet/ItemBegain.h"
#include "Meet/ItemProgress.h"
#include "Meet/JoinButtonGate.h"
#include "Model/MeetingBean.h"
#include "Meet/MeetPlan.h"
#include "MeetSdkAgent.h"
#include "SeedData.h"
#include "Tools/list/TSListWidget.h"
#include "Tools/util/DateTime.h"
#include "Tools/util/Utils.h"

#include <QClipboard>
#include <QFontMetrics>
#include <QJsonObject>
#include <QListWidget>
#include <QScrollBar>
#include <QSignalSpy>

#include <cstddef>
#include <cstring>

using namespace meetsdkagent;

namespace {

// Path prefixes: the meeting number is appended to them, and ending a meeting adds "/end" after
// the number.
const QString kCancel = QStringLiteral("/middle/meeting/cancel/");
const QString kControl = QStringLiteral("/middle/meeting/control/");
const QString kReport = QStringLiteral("/middle/client/log/normal");
// This subject and the creator below are both too long for their labels, which labels() relies on
// to see them cut.
const QString kLongSubject = QStringLiteral("2025年度全国渠道合作伙伴大会筹备工作第三次协调会暨分会场技术联调与应急预案演练");
const QString kLongCreator = QStringLiteral("欧阳·纳兰容若·司马长风（华东大区市场与渠道拓展中心）");

// Reads one fixed-width char field out of a recorded parameter block. A block too short for the
// whole field gives an empty string instead of a read past its end. strnlen stops at `size`, so a
// field filled to its last byte needs no terminator: 16 digits in a 16-byte field come back as 16
// characters.
QString fieldText(const std::vector<char>& block, size_t offset, size_t size)
{
    if (block.size() < offset + size)
        return QString();
    const char* p = block.data() + offset;
    return QString::fromUtf8(p, int(strnlen(p, size)));
}

// The engine's joins by number so far, as "number/password".
QStringList engineJoins()
{
    QStringList joins;
    for (const meetsdkcontrol::RecordedCall& c : meetsdkcontrol::calls("JoinConfById")) {
        // A call recorded without a parameter block has nothing to read and is left out, so the
        // list can be shorter than the number of calls.
        if (c.blocks.empty())
            continue;
        // The offsets come from the struct, but the widths 16 and 64 are written by hand and have
        // to match the fields. A join without a password gives "90100007/": the slash stays, so an
        // empty password is told apart from a join that did not happen.
        joins << fieldText(c.blocks.at(0), offsetof(MeetJoinByIdParam, confId), 16) + QLatin1Char('/')
                     + fieldText(c.blocks.at(0), offsetof(MeetJoinByIdParam, password), 64);
    }
    return joins;
}

// Gives a record with fixed subject, times and creator name, so that a test sets just the fields
// it is about. The times are bare text without a zone; copyInvitation expects them to be taken as
// GMT+08:00.
MeetingListItem record(const QString& number)
{
    MeetingListItem item;
    item.conferenceId = number;
    item.subject = QStringLiteral("技术分享：现代C++");
    item.startTime = QStringLiteral("2031-05-06 16:00");
    item.endTime = QStringLiteral("2031-05-06 17:00");
    item.creatorName = QStringLiteral("第二测试用户");
    item.conferenceState = QStringLiteral("Schedule");
    return item;
}

// One row of either kind, filled with `item`; `Running` picks the running-meeting row.
struct AnyRow
{
    // Exactly one of the two pointers is set, by the constructor; widget() and copyButton() take a
    // null `coming` to mean a running row. The struct owns the row, so pointers got from child()
    // end with it.
    std::unique_ptr<ItemBegain> coming;
    std::unique_ptr<ItemProgress> running;

    AnyRow(bool isRunning, const MeetingListItem& item)
    {
        if (isRunning) {
            running = std::make_unique<ItemProgress>();
            running->setData(item);
        } else {
            coming = std::make_unique<ItemBegain>();
            coming->setData(item);
        }
    }
    // The cast gives both branches a common type: the two row classes are unrelated pointers to
    // the conditional operator, which would not compile without it.
    QWidget* widget() const { return coming ? static_cast<QWidget*>(coming.get()) : running.get(); }
    // Searches the row's descendants by object name and returns null when there is none. The tests
    // use the result directly, so a widget renamed in a row has to be renamed here too.
    template <class T = QLabel>
    T* child(const char* name) const { return widget()->findChild<T*>(QLatin1String(name)); }
    QPushButton* joinButton() const { return child<QPushButton>("pushButton_enter"); }
    QPushButton* copyButton() const
    {
        // The two rows name their copy button differently, while the join button has one name in
        // both.
        return child<QPushButton>(coming ? "pushButton_rightIcon" : "pushButton_copy");
    }
};

} // namespace

// The agenda's rows against the local service over TLS and the meeting engine's stand-in.
class TstAgendaRows : public QObject
{
    Q_OBJECT
private:
    JoinStartFixture f;
    // The meetings as seeded, kept because cancel and endMeeting change them at the service.
    QJsonObject m_seeded;
    ListPageFixture m_pages;
    // A QPointer turns null when its widget is destroyed; agendaRow then builds a new list instead
    // of using a dead pointer.
    QPointer<MeetPlan> m_plan;

    LocalService& service() { return f.service.service; }

    // The agenda list in a host, loaded, with the row of `number` in view; null when it is not listed.
    QWidget* agendaRow(const QString& number)
    {
        if (!m_plan)
            m_plan = m_pages.make<MeetPlan>({900, 600}, {814, 600});
        // Fetches what the service holds now, so that a call after a cancel or an end does not
        // answer from the old list. Null also comes back when the pages do not settle, so null
        // alone does not prove that the meeting is gone; cancel() asks listed() as well.
        m_plan->reload();
        if (!m_pages.settled())
            return nullptr;
        QListWidget* list = m_pages.list();
        while (true) {
            // The scan begins again at the first item after another page is loaded, so rows
            // already seen are looked at once more.
            for (int i = 0; i < list->count(); ++i) {
                list->scrollToItem(list->item(i));
                QWidget* w = list->itemWidget(list->item(i));
                // The "_" is part of the match: a name ending in "_190100011" does not end in
                // "_90100011", so a longer number with the same tail is not mistaken for the one
                // asked for.
                if (w && w->objectName().endsWith(QLatin1Char('_') + number))
                    return w;
            }
            if (m_plan->pager().atEnd())
                return nullptr;
            m_plan->loadNextPage();
            if (!m_pages.settled())
                return nullptr;
        }
    }
    HttpRequrest* planRequest() const { return m_pages.request(); }
    bool listed(const QString& number) const
    {
        // Looks at the records loaded so far, not at pages still to come, and uses m_plan
        // unchecked, so agendaRow has to run earlier in the same test.
        for (const MeetingListItem& m : m_plan->records()) {
            if (m.conferenceId == number)
                return true;
        }
        return false;
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(f.start(&error), qPrintable(error));
        // Failure reports are signed: the installation and the service share a report key.
        const QString appId = QStringLiteral("1234567890123456789");
        const QString key = QStringLiteral("0f1e2d3c4b5a69788796a5b4c3d2e1f0");
        // Comes after start(), because the CA file, the public key line and the base address are
        // taken from the running service.
        TestEnv::writeInstallation({{QStringLiteral("service/ca_bundle"), service().caFile()},
                                    {QStringLiteral("service/rsa_public_key"), QString::fromLatin1(service().publicKeyLine())},
                                    {QStringLiteral("service/web_origin"), service().baseUrl()},
                                    {QStringLiteral("report/app_id"), appId},
                                    {QStringLiteral("report/signing_key"), key}});
        service().data().setSection(QStringLiteral("report"), QJsonObject{{QStringLiteral("appId"), appId},
                                                                           {QStringLiteral("signingKey"), key}});
        m_seeded = service().data().section(QStringLiteral("meetings"));
    }

    void cleanupTestCase() { f.stop(); }

    void init()
    {
        // Qt Test runs this before each data row too, so the "500" row of endMeeting finds the
        // meeting that the "ended" row has just ended.
        f.reset();
        service().data().setSection(QStringLiteral("meetings"), m_seeded);
        QApplication::clipboard()->clear();
    }

    void cleanup()
    {
        // The pages go first, then the join requests are waited out and the engine is left to
        // become idle; a join arriving late would otherwise be counted in the next test.
        m_pages.reset();
        QTRY_COMPARE(joinRequestsPending(), 0);
        meetsdkcontrol::waitIdle();
    }

    // The password a row joins with, read from the engine's join: the creator none (even with a chair
    // password), a chair the chair password, anybody else the general one; the number is always the
    // meeting's own, also in the personal room.
    void joinPassword_data()
    {
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("creator");
        QTest::addColumn<bool>("chair");
        QTest::addColumn<int>("vmr");
        QTest::addColumn<QString>("expected");
        for (bool running : {false, true}) {
            const char* kind = running ? "running" : "coming";
            // Both flags are set here and the expected text stops at the slash: being the creator
            // outweighs being a chair.
            QTest::addRow("%s, creator and chair", kind) << running << true << true << 0 << "90100007/";
            QTest::addRow("%s, chair", kind) << running << false << true << 0 << "90100007/chairPassword";
            QTest::addRow("%s, attendee", kind) << running << false << false << 0 << "90100007/generalPassword";
            QTest::addRow("%s, personal room", kind) << running << false << false << 1 << "90100007/generalPassword";
        }
    }

    void joinPassword()
    {
        QFETCH(bool, running);
        QFETCH(bool, creator);
        QFETCH(bool, chair);
        QFETCH(int, vmr);
        QFETCH(QString, expected);
        MeetingListItem item = record(QStringLiteral("90100007"));
        item.isCreator = creator;
        item.isChair = chair;
        // The record carries both passwords and the personal number in all cases, so a wrong
        // choice is visible in the join: using the personal number would give
        // "6681234567/generalPassword".
        item.chairPassword = QStringLiteral("chairPassword");
        item.generalPassword = QStringLiteral("generalPassword");
        item.vmrFlag = vmr;
        item.vmrConferenceId = QStringLiteral("6681234567");
        AnyRow row(running, item);
        row.widget()->show();
        QVERIFY(row.joinButton()->isEnabled());
        QTest::mouseClick(row.joinButton(), Qt::LeftButton);
        // This press falls within the lock taken by the first one and must not lead to a second
        // join.
        QTest::mouseClick(row.joinButton(), Qt::LeftButton);
        QTRY_COMPARE(engineJoins(), QStringList{expected});
        QVERIFY(meetsdkcontrol::waitIdle());
        // A second join could come late, so the count is read again after the lock's full time and
        // not just when the first join appears.
        QTest::qWait(JoinButtonGate::kLockMs);
        QCOMPARE(engineJoins().size(), 1);
        // One check request as well: the second press did not reach the service either.
        QTRY_VERIFY(service().requests(QStringLiteral("/middle/meeting/check/90100007")).size() == 1);
    }

    // A row follows the meeting state of the join buttons: off while the user is in a meeting, also
    // after its own lock ends; on again when the meeting is over.
    void joinFollowsMeetingState()
    {
        // The state is set before the signal is sent. A row built during a meeting has to come up
        // disabled by itself, since it did not exist when the signal went out.
        meetsdkcontrol::setUserState(1);
        emit f.dc()->enterMeetingBtnEnable(false);
        AnyRow built(false, record(QStringLiteral("90100007")));
        QVERIFY(!built.joinButton()->isEnabled());

        // Here the state changes without a signal. The new row is enabled from what it finds when
        // built, although the last signal said false, while `built` stays off until a signal says
        // otherwise.
        meetsdkcontrol::setUserState(0);
        AnyRow row(true, record(QStringLiteral("90100007")));
        row.widget()->show();
        QVERIFY(row.joinButton()->isEnabled());
        // Joined from elsewhere while the row's own lock runs: the lock's end leaves it off.
        auto* gate = row.widget()->findChild<JoinButtonGate*>();
        // Locking the gate directly starts the lock without sending a join. The meeting then
        // begins before the lock is over.
        gate->lock();
        meetsdkcontrol::setUserState(1);
        emit f.dc()->enterMeetingBtnEnable(false);
        // Waits for the real end of the lock, because that is the step under test: it has to
        // respect the meeting state, not simply enable the button.
        QTRY_VERIFY(!gate->locked());
        QVERIFY(!row.joinButton()->isEnabled());
        QVERIFY(!built.joinButton()->isEnabled());
        meetsdkcontrol::setUserState(0);
        emit f.dc()->enterMeetingBtnEnable(true);
        QVERIFY(row.joinButton()->isEnabled());
        QVERIFY(built.joinButton()->isEnabled());
    }

    // What a row shows of its record.
    void labels_data()
    {
        QTest::addColumn<bool>("running");
        QTest::addColumn<int>("vmr");
        QTest::addColumn<QString>("from");
        QTest::addColumn<bool>("seminar");
        QTest::addColumn<bool>("creator");
        QTest::addColumn<QString>("number");
        for (bool running : {false, true}) {
            const char* kind = running ? "running" : "coming";
            // The last column is the whole text of label_ID, separator included: the meeting's own
            // number, the personal number when vmrFlag is 1, or the separator alone for a
            // face-to-face meeting.
            QTest::addRow("%s", kind) << running << 0 << "QX" << false << true << "90100007  |";
            QTest::addRow("%s in the personal room", kind) << running << 1 << "QX" << true << false << "6681234567  |";
            QTest::addRow("%s face to face", kind) << running << 0 << "MAXHUB" << false << false << "  |";
        }
    }

    void labels()
    {
        QFETCH(bool, running);
        QFETCH(int, vmr);
        QFETCH(QString, from);
        QFETCH(bool, seminar);
        QFETCH(bool, creator);
        QFETCH(QString, number);
        MeetingListItem item = record(QStringLiteral("90100007"));
        item.vmrFlag = vmr;
        item.vmrConferenceId = QStringLiteral("6681234567");
        item.meetingFrom = from;
        item.isSeminar = seminar;
        item.isCreator = creator;
        item.subject = kLongSubject;
        // The "<b>" stands at the end of the name, in the part that is cut off, so it is looked
        // for in the tip.
        item.creatorName = kLongCreator + QStringLiteral("<b>");
        AnyRow row(running, item);
        row.widget()->show();
        QCOMPARE(row.child("label_ID")->text(), number);
        QCOMPARE(row.child("label_time")->text(), QStringLiteral("开始时间：2031-05-06 16:00"));

        QLabel* subject = row.child("label_title");
        QCOMPARE(subject->textFormat(), Qt::PlainText);
        QVERIFY(subject->text().endsWith(QChar(0x2026)));
        // The two limits hold the cut from both sides: the text must fit into 240 pixels, yet use
        // more than 180 of them. A subject cut down to 100 pixels would pass the first check and
        // fail the second.
        QVERIFY(subject->fontMetrics().horizontalAdvance(subject->text()) <= 240);
        QVERIFY(subject->fontMetrics().horizontalAdvance(subject->text()) > 180);
        QVERIFY(subject->toolTip().contains(kLongSubject));
        QLabel* creatorLabel = row.child("label_master");
        QCOMPARE(creatorLabel->textFormat(), Qt::PlainText);
        QVERIFY(creatorLabel->text().startsWith(QStringLiteral("创建人：")));
        // Drops the four characters of "创建人：", because the 120-pixel limit applies to the name
        // without its prefix.
        const QString cut = creatorLabel->text().mid(4);
        QVERIFY(cut.endsWith(QChar(0x2026)));
        QVERIFY(creatorLabel->fontMetrics().horizontalAdvance(cut) <= 120);
        // The tip shows the name as written, markup included.
        QVERIFY(creatorLabel->toolTip().contains(QStringLiteral("创建人：") + kLongCreator));
        // Qt shows a tip that looks like markup as rich text, so the name has to be escaped there.
        // The label is set to PlainText and needs no escaping.
        QVERIFY(creatorLabel->toolTip().contains(QStringLiteral("&lt;b&gt;")));

        // isVisibleTo tells whether the label would show together with its row, so the answer does
        // not depend on the window being on screen. The label's text is expected even where it is
        // hidden.
        QCOMPARE(row.child("label_sort")->isVisibleTo(row.widget()), seminar);
        QCOMPARE(row.child("label_sort")->text(), QStringLiteral("研讨"));
        QVERIFY(!row.child("label_record")->isVisibleTo(row.widget()));
        // The edit and cancel menu hangs on this button, which a coming row shows to the meeting's
        // creator alone.
        if (!running)
            QCOMPARE(row.child<QPushButton>("pushButton_leftIcon")->isVisibleTo(row.widget()), creator);

        // A subject that fits is whole, without a tip.
        item.subject = QStringLiteral("周会");
        AnyRow shortRow(running, item);
        QCOMPARE(shortRow.child("label_title")->text(), QStringLiteral("周会"));
        QVERIFY(shortRow.child("label_title")->toolTip().isEmpty());
    }

    // "编辑" asks the home page to edit the meeting, in the seminar form for a seminar.
    void editRequest_data()
    {
        QTest::addColumn<bool>("seminar");
        QTest::addColumn<QString>("form");
        QTest::newRow("video meeting") << false << "0";
        QTest::newRow("seminar") << true << "1";
    }

    void editRequest()
    {
        QFETCH(bool, seminar);
        QFETCH(QString, form);
        MeetingListItem item = record(QStringLiteral("90100008"));
        item.isCreator = true;
        item.isSeminar = seminar;
        ItemBegain row;
        row.setData(item);
        // The spy has to exist before the slot runs: the signal is expected within the call, and
        // its count is checked without waiting.
        QSignalSpy edit(&row, &ItemBegain::notify_tab_meetting_signal);
        row.popwindow_slot(ItemBegain::EditEntry);
        QCOMPARE(edit.size(), 1);
        // The extra parentheses keep the commas inside the braces from being read as further macro
        // arguments.
        QCOMPARE(edit.first(), (QVariantList{"PLAN_MEET_EDIT", "90100008", item.subject, form}));
        QVERIFY(!row.popupMenu()->isVisible());
    }

    // The more button opens its menu; the menu's closings reconnect the button once, so the next press
    // opens it again instead of opening and closing it.
    void moreButtonOpensOnce()
    {
        MeetingListItem item = record(QStringLiteral("90100008"));
        item.isCreator = true;
        ItemBegain row;
        row.resize(707, 90);
        row.setData(item);
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        auto* more = row.findChild<QPushButton*>(QStringLiteral("pushButton_leftIcon"));
        more->click();
        QVERIFY(row.popupMenu()->isVisible());
        // While it is open, the button is deaf.
        more->click();
        QVERIFY(row.popupMenu()->isVisible());
        // Makes two closings, the second of a menu opened without the button. No events are
        // processed in between, so both closings are waiting when the delay starts to run; the
        // extra 200 ms below give the reconnection time to happen.
        row.popupMenu()->hide();
        row.popupMenu()->show();
        row.popupMenu()->hide();
        QTest::qWait(ItemBegain::kReopenDelayMs + 200);
        more->click();
        QVERIFY(row.popupMenu()->isVisible());
        row.popupMenu()->hide();
    }

    // Cancelling from the agenda: "否" or closing the box sends nothing; "是" sends one request and the
    // reload no longer lists the meeting; a refusal shows the service's "msg".
    void cancel()
    {
        auto* row = qobject_cast<ItemBegain*>(agendaRow(QStringLiteral("90100011")));
        QVERIFY(row);
        QVERIFY(row->item().isCreator);
        row->popwindow_slot(ItemBegain::CancelEntry);
        QTRY_COMPARE(ShownToUser::openBoxTitle(), QStringLiteral("是否取消该会议"));
        // The left button is the "否" answer.
        ShownToUser::openBox()->findChild<QPushButton*>(QStringLiteral("pushButton_left"))->click();
        QTRY_VERIFY(ShownToUser::openBoxes().isEmpty());
        row->popwindow_slot(ItemBegain::CancelEntry);
        QTRY_VERIFY(ShownToUser::openBox());
        emit TipsWidgetSingle::instance()->closeSignal();
        QTRY_VERIFY(ShownToUser::openBoxes().isEmpty());
        // A request sent by mistake would need a moment to arrive, so the zero count is read after
        // a pause.
        QTest::qWait(200);
        QCOMPARE(service().requestCount(kCancel + QStringLiteral("90100011")), 0);

        // Empties the record, so that the list request awaited below is the reload caused by the
        // cancel and not the one agendaRow made.
        service().clearRequests();
        row->popwindow_slot(ItemBegain::CancelEntry);
        QTRY_VERIFY(ShownToUser::openBox());
        ShownToUser::pressButton(ShownToUser::openBox());
        QVERIFY(service().waitForRequest(kCancel + QStringLiteral("90100011")));
        QCOMPARE(service().requests(kCancel + QStringLiteral("90100011")).first().json(),
                 (QJsonObject{{"meetingId", "90100011"}}));
        QTRY_VERIFY(service().requestCount(QStringLiteral("/middle/meeting/list")) >= 1);
        // The reload has to be answered and the list filled before the meeting is looked for. In a
        // list still empty no number is found, and the check would pass without proving anything.
        QTRY_COMPARE(planRequest()->pendingCount(), 0);
        QTRY_VERIFY(!m_plan->records().isEmpty());
        QCOMPARE(service().requestCount(kCancel + QStringLiteral("90100011")), 1);
        QVERIFY(!agendaRow(QStringLiteral("90100011")));
        QVERIFY(!listed(QStringLiteral("90100011")));

        // A meeting another user created: the service refuses, the row shows why and stays.
        auto* other = qobject_cast<ItemBegain*>(agendaRow(QStringLiteral("90100012")));
        QVERIFY(other);
        // The markup in the message shows whether the box treats the service's text as plain: the
        // tags must appear as written.
        service().script(kCancel + QStringLiteral("90100012"), ScriptedAnswer::error(400, 400, QStringLiteral("会议已开始，<i>无法取消</i>")));
        other->popwindow_slot(ItemBegain::CancelEntry);
        QTRY_VERIFY(ShownToUser::openBox());
        ShownToUser::pressButton(ShownToUser::openBox());
        QTRY_COMPARE(ShownToUser::openBoxTitle(), QStringLiteral("会议已开始，<i>无法取消</i>"));
        QCOMPARE(ShownToUser::openBoxTitleFormat(), Qt::PlainText);
        QVERIFY(listed(QStringLiteral("90100012")));
    }

    // A number that is not one path segment of digits stays one encoded segment.
    void idsStayOneSegment()
    {
        MeetingListItem item = record(QStringLiteral("../x?y/z"));
        item.isCreator = true;
        ItemBegain coming;
        coming.setData(item);
        coming.popwindow_slot(ItemBegain::CancelEntry);
        QTRY_VERIFY(ShownToUser::openBox());
        ShownToUser::pressButton(ShownToUser::openBox());
        // The request is looked up by its decoded path, while `target` holds the path as it was
        // sent.
        QTRY_VERIFY(service().requestCount(kCancel + QStringLiteral("../x?y/z")) == 1);
        // Here "." becomes %2E, "/" becomes %2F and "?" becomes %3F. Left as they are, "?y/z"
        // would be read as a query and "../" could lead out of the cancel path.
        QCOMPARE(service().requests(kCancel + QStringLiteral("../x?y/z")).first().target,
                 QStringLiteral("/middle/meeting/cancel/%2E%2E%2Fx%3Fy%2Fz"));
        // The service knows no such meeting: its refusal box comes first and is closed, so that the next
        // box pressed is the end's question.
        QTRY_COMPARE(ShownToUser::openBoxTitle(), QStringLiteral("会议不存在"));
        ShownToUser::pressButton(ShownToUser::openBox());
        QTRY_VERIFY(!ShownToUser::openBox());

        ItemProgress running;
        running.setData(item);
        // In the running row's menu, entry 0 is the one that ends the meeting.
        running.popwindow_slot(0);
        QTRY_VERIFY(ShownToUser::openBox());
        ShownToUser::pressButton(ShownToUser::openBox());
        QTRY_VERIFY(service().requestCount(kControl + QStringLiteral("../x?y/z/end")) == 1);
        QCOMPARE(service().requests(kControl + QStringLiteral("../x?y/z/end")).first().target,
                 QStringLiteral("/middle/meeting/control/%2E%2E%2Fx%3Fy%2Fz/end"));
        // A refused end is told in a toast, where the refused cancel above came in a box.
        QTRY_VERIFY(ShownToUser::toasts().contains(QStringLiteral("会议不存在")));
    }

    // Ending through the row's end menu: "确定" posts the end, its success reloads the agenda without
    // the meeting; a failure, an error status or a dropped connection, gives one toast and one failure
    // report at the service.
    void endMeeting_data()
    {
        QTest::addColumn<int>("failure"); // 0 none, else the HTTP status; -1 a dropped connection
        QTest::newRow("ended") << 0;
        QTest::newRow("500") << 500;
        QTest::newRow("dropped connection") << -1;
    }

    void endMeeting()
    {
        QFETCH(int, failure);
        auto* row = qobject_cast<ItemProgress*>(agendaRow(QStringLiteral("91234567")));
        QVERIFY(row);
        const QString path = kControl + QStringLiteral("91234567/end");
        // With 0 nothing is scripted and the service really ends the meeting, so its stored state
        // can be checked afterwards.
        if (failure > 0)
            service().script(path, ScriptedAnswer::error(failure, failure, QStringLiteral("结束失败，请重试")));
        else if (failure < 0)
            service().script(path, ScriptedAnswer::dropConnection());
        service().clearRequests();
        // Entry 1 must not ask anything; the pause gives a box that opens late the time to be
        // noticed.
        row->popwindow_slot(1);
        QTest::qWait(100);
        QVERIFY(ShownToUser::openBoxes().isEmpty());
        row->popwindow_slot(0);
        QTRY_COMPARE(ShownToUser::openBoxTitle(), QStringLiteral("结束会议"));
        ShownToUser::pressButton(ShownToUser::openBox());
        QVERIFY(service().waitForRequest(path));
        QCOMPARE(service().requests(path).first().json(), QJsonObject());
        if (failure == 0) {
            // clearRequests() ran after the agenda was loaded, so a list request seen here is the
            // reload that follows the end.
            QTRY_VERIFY(service().requestCount(QStringLiteral("/middle/meeting/list")) >= 1);
            QTRY_COMPARE(planRequest()->pendingCount(), 0);
            QTRY_VERIFY(!m_plan->records().isEmpty());
            QVERIFY(!listed(QStringLiteral("91234567")));
            QCOMPARE(service().data().meeting(QStringLiteral("91234567")).value("state").toString(), QStringLiteral("ended"));
            return;
        }
        QTRY_VERIFY(service().requestCount(kReport) >= 1);
        // The first report has arrived; the further 300 ms let a second toast or report show up
        // before they are counted.
        QTest::qWait(300);
        const QStringList toasts = ShownToUser::toasts();
        QCOMPARE(toasts.size(), 1);
        // The wording is compared for an error status alone, since a dropped connection brings no
        // message from the service.
        if (failure > 0)
            QCOMPARE(toasts.first(), QStringLiteral("结束失败，请重试"));
        int reports = 0;
        for (const RecordedRequest& r : service().requests(kReport)) {
            // Reports of other operations can arrive at the same path and are not counted.
            if (r.json().value(QStringLiteral("userOperation")).toString() == QLatin1String("END")) {
                ++reports;
                QVERIFY(!r.json().value(QStringLiteral("traceId")).toString().isEmpty());
            }
        }
        QCOMPARE(reports, 1);
        QVERIFY(listed(QStringLiteral("91234567")));
    }

    // The copied invitation: the meeting's own fields; a seminar gives a guest the guest password.
    void copyInvitation_data()
    {
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("seminar");
        QTest::addColumn<bool>("creator");
        // Gives 2 x 2 x 2 = 8 rows, named by what is set, such as "running, seminar, creator".
        for (bool running : {false, true})
            for (bool seminar : {false, true})
                for (bool creator : {false, true})
                    QTest::addRow("%s%s%s", running ? "running" : "coming", seminar ? ", seminar" : "",
                                  creator ? ", creator" : "")
                        << running << seminar << creator;
    }

    void copyInvitation()
    {
        QFETCH(bool, running);
        QFETCH(bool, seminar);
        QFETCH(bool, creator);
        MeetingListItem item = record(QStringLiteral("90100009"));
        item.isSeminar = seminar;
        item.isCreator = creator;
        item.vmrFlag = 1;
        item.vmrConferenceId = QStringLiteral("6681234567");
        item.guestJoinUri = QStringLiteral("https://meet.tessaly.example/j/90100009");
        item.chairPassword = QStringLiteral("314159");
        item.generalPassword = QStringLiteral("246135");

        // The bean is filled by hand with what the row should draw from its record, so the
        // comparison tests that mapping. The wording comes from invitationContent() and Utils, and
        // a change there moves the expected text along.
        MeetingBean expected;
        MeetingInviteInfo& info = expected.inviteInfo;
        info.conferenceId = QStringLiteral("90100009");
        info.hasVmrNumber = true;
        info.vmrConferenceId = QStringLiteral("6681234567");
        info.guestJoinUri = item.guestJoinUri;
        info.subject = item.subject;
        info.webinar = seminar;
        // 2031-05-06 16:00 and 17:00 at GMT+08:00.
        info.startSecs = QDateTime(QDate(2031, 5, 6), QTime(8, 0), Qt::UTC).toSecsSinceEpoch();
        // The start is written as 08:00 UTC, which is 16:00 eight hours ahead; 3600 seconds more
        // give the record's 17:00.
        info.endSecs = info.startSecs + 3600;
        info.chairPassword = QStringLiteral("314159");
        info.generalPassword = QStringLiteral("246135");
        info.timeZoneID = QStringLiteral("56");

        AnyRow row(running, item);
        row.widget()->show();
        QTest::mouseClick(row.copyButton(), Qt::LeftButton);
        QCOMPARE(QApplication::clipboard()->text(QClipboard::Clipboard),
                 Utils::meetingInvitationText(f.user.username, !creator, expected.invitationContent()));
        QVERIFY(!f.user.username.isEmpty());
        QTRY_COMPARE(ShownToUser::toasts(), QStringList{QStringLiteral("会议邀请已复制到剪切板")});

        // Without a login record the inviter is empty.
        f.dc()->userInfo = nullptr;
        // Without this, the text of the first copy could be taken for the result of the second.
        QApplication::clipboard()->clear();
        QTest::mouseClick(row.copyButton(), Qt::LeftButton);
        const QString copied = QApplication::clipboard()->text(QClipboard::Clipboard);
        const QString anonymous = Utils::meetingInvitationText(QString(), !creator, expected.invitationContent());
        // Put back before the comparison, because a failing QCOMPARE returns at once and would
        // leave the pointer null.
        f.dc()->userInfo = &f.user;
        QCOMPARE(copied, anonymous);
        ShownToUser::clear();
    }
};

// The test class is declared in a .cpp file, so its moc output has to be included below, after the
// class.
QTEST_MAIN(TstAgendaRows)
#include "tst_agendarows.moc"

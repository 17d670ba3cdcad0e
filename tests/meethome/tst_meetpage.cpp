// The meeting page inside the main window (offscreen): its answers from the local service over TLS, the
// deferred pending-meeting check, the router, the pop-up panels, the booking menu, the seminar portal and
// the rights updates. The engine's notifications come through the meeting stand-in's control header.
#include "AgendaLoads.h"
#include "AppLog.h"
#include "Book/AddrBook.h"
#include "Book/AddrBookCommon.h"
#include "DataCenter.h"
#include "Model/LoginInfoBean.h"
#include "Main/MainWindow.h"
#include "Main/NoticeWindow.h"
#include "Main/Tessaly.h"
#include "Meet/AiFloatWidget.h"
#include "Meet/BookMeetMenu.h"
#include "Meet/Meet.h"
#include "Meet/MeetData.h"
#include "Meet/MeetSchedule.h"
#include "Meet/MeetSeminar.h"
#include "Meet/MeetTools.h"
#include "MeetEngineStandIn.h"
#include "MeetHomePaths.h"
#include "ProgramCalls.h"
#include "RequestTestService.h"
#include "ScriptedAnswer.h"
#include "ShownToUser.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/widgets/DropEditor.h"
#include "Tools/widgets/LineEditWithIcon.h"
#include "Tools/widgets/NumberLineEdit.h"
#include "Tools/widgets/ScrollLabel.h"
#include "Find.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTextEdit>
#include <QUrlQuery>
#include <QWindow>

#include <memory>

using namespace meetsdkagent;

namespace {
const QString kList = QStringLiteral("/middle/meeting/list");
const QString kNotice = QStringLiteral("/middle/sys/env/roll-notice");
const QString kNonce = QStringLiteral("/middle/meeting/getPortalRefNonce");

void injectConfState(int state)
{
    meetsdkcontrol::notify([state](MeetAgentNotify* n) {
        MeetStateInfo info{};
        info.state = state;
        n->OnConfState(&info);
    });
}

void injectConfList()
{
    meetsdkcontrol::notify([](MeetAgentNotify* n) {
        MeetConfListElement element{};
        qstrncpy(element.confId, "91234567", sizeof element.confId);
        element.confState = 1;
        n->OnConfList(2, &element, 1);
    });
}
} // namespace

class TstMeetPage : public QObject
{
    Q_OBJECT
private:
    RequestTestService m_service;
    LoginInfoBean m_user;
    std::unique_ptr<MainWindow> m_main;
    ProgramCalls m_programs;

    DataCenter* dc() { return DataCenter::instance(); }
    Tessaly* home() { return m_main->homePage(); }
    Meet* meet() { return home()->meetPage(); }
    template <class T = QWidget>
    T* part(const char* name) { return meet()->findChild<T*>(QLatin1String(name)); }
    // The panels' fields that their resets refill.
    DropEditor* fastSubject() { return meet()->fastPanel->findChild<DropEditor*>(QStringLiteral("lineEdit_MeetName")); }
    DropEditor* joinNumber(MeetJoin* join) { return join->findChild<DropEditor*>(QStringLiteral("joinDropEdit")); }
    bool shown(const char* name) { return part(name)->isVisibleTo(meet()); }
    int requestsAt(const QString& path)
    {
        // The agenda (page 1) pages through the same list; the meeting page's check asks for one meeting.
        int n = 0;
        for (const RecordedRequest& r : m_service.service.requests(path))
            n += (path != kList || r.json().value(QStringLiteral("pageSize")).toInt() == 1) ? 1 : 0;
        return n;
    }
    // The page's requests and, once it exists, the booking form's (a meeting it loads answers later).
    void waitIdle()
    {
        QTRY_COMPARE_WITH_TIMEOUT(meet()->requester()->pendingCount(), 0, TestWaits::kEventMs);
        if (MeetBook* book = meet()->bookWindow()) {
            QTRY_COMPARE_WITH_TIMEOUT(Find::child<MeetData>(book, QStringLiteral("MeetDataClass"))->requester()->pendingCount(), 0, TestWaits::kEventMs);
            QTRY_COMPARE_WITH_TIMEOUT(Find::child<MeetSeminar>(book, QStringLiteral("MeetSeminar"))->requester()->pendingCount(), 0, TestWaits::kEventMs);
        }
    }

    void closeBoxes()
    {
        for (TipsWidget* box : ShownToUser::openBoxes())
            box->close();
        ShownToUser::clear();
    }

    void showPage(int page)
    {
        QCOMPARE(home()->switchPage(page), 0);
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_service.startSession(&error), qPrintable(error));
        QVERIFY(MeetEngineStandIn::start());
        m_user.fromJson(m_service.service.data().section(QStringLiteral("user")));
        m_user.parseUserFunction(m_service.service.data().section(QStringLiteral("assist")));
        QVERIFY(!m_user.portalAddress().isEmpty());
        dc()->userInfo = &m_user;
        dc()->setLoginStatus(1);
        m_main = std::make_unique<MainWindow>();
        m_main->findChild<QStackedWidget*>(QStringLiteral("stackedWidget"))->setCurrentWidget(home());
        m_main->resize(960, 640);
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
        showPage(0);
    }

    void cleanupTestCase()
    {
        closeBoxes();
        m_main.reset();
        dc()->userInfo = nullptr;
    }

    void init()
    {
        waitIdle();
        meet()->closeWidget(1);
        meet()->closeWidget(2);
        meet()->closeWidget(3);
        QTRY_VERIFY(!meet()->joinPanel); // deleted once the event loop runs
        showPage(0);
        m_service.service.clearScripts();
        m_service.service.clearRequests();
        m_service.service.data().setSection(QStringLiteral("rollNotice"), QJsonObject());
        m_programs.clear();
        closeBoxes();
    }

    // The service's list: running and coming meetings (booked ones included), paged, in the form the
    // meeting-list reader takes; the ended one never appears.
    void serviceMeetingList()
    {
        QStringList expected;
        const QJsonObject meetings = m_service.service.data().section(QStringLiteral("meetings"));
        for (const QJsonValue& m : meetings) {
            const QString state = m.toObject().value(QStringLiteral("state")).toString();
            if (state == QLatin1String("running") || state == QLatin1String("coming"))
                expected << m.toObject().value(QStringLiteral("conferenceId")).toString();
        }
        QVERIFY(expected.size() >= 3);
        QVERIFY(expected.contains(QStringLiteral("93456789"))); // the booked one

        HttpRequrest request;
        QStringList seen;
        QSignalSpy answers(&request, &HttpRequrest::response);
        const int pages = (int(expected.size()) + 1) / 2;
        for (int page = 1; page <= pages; ++page) {
            request.post(m_service.url(kList), QJsonObject{{"page", page}, {"pageSize", 2}}, QStringLiteral("LIST"), true);
            QTRY_COMPARE_WITH_TIMEOUT(answers.size(), page, TestWaits::kEventMs);
            const QJsonObject body = QJsonDocument::fromJson(answers.last().at(1).toByteArray()).object();
            QCOMPARE(body.value(QStringLiteral("total")).toInt(), expected.size());
            const QJsonArray data = body.value(QStringLiteral("data")).toArray();
            QVERIFY(data.size() <= 2);
            for (const QJsonValue& v : data) {
                const MeetingListItem item = MeetTools::parseMeetingItem(v.toObject());
                QVERIFY(!item.subject.isEmpty() && !item.startTime.isEmpty());
                seen << item.conferenceId;
            }
        }
        seen.sort();
        expected.sort();
        QCOMPARE(seen, expected);
    }

    // Answers of the two requests, each after a default answer that showed its bar.
    void answers_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status"); // 200: ok with the fields, else an error with "msg"
        QTest::addColumn<QJsonObject>("fields");
        QTest::addColumn<bool>("barShown");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("total 3") << kList << 200 << QJsonObject{{"total", 3}} << true << QStringList{};
        QTest::newRow("total 0") << kList << 200 << QJsonObject{{"total", 0}} << false << QStringList{};
        QTest::newRow("no total") << kList << 200 << QJsonObject{} << false << QStringList{};
        QTest::newRow("failed check keeps the bar") << kList << 500 << QJsonObject{} << true << QStringList{"列表<b>忙</b>"};
        QTest::newRow("notice") << kNotice << 200 << QJsonObject{{"content", "新公告"}} << true << QStringList{};
        QTest::newRow("empty notice") << kNotice << 200 << QJsonObject{{"content", ""}} << false << QStringList{};
        QTest::newRow("failed notice") << kNotice << 500 << QJsonObject{} << false << QStringList{};
    }
    void answers()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QJsonObject, fields);
        QFETCH(bool, barShown);
        QFETCH(QStringList, boxes);
        const char* bar = path == kList ? "widget_5" : "widget_3";
        auto send = [&] {
            if (path == kList)
                meet()->requestScheduleHint();
            else
                emit dc()->updateRollNotice();
            waitIdle();
        };
        send();
        QVERIFY(shown(bar));
        if (status == 200)
            m_service.service.script(path, ScriptedAnswer::ok(fields));
        else
            m_service.service.script(path, ScriptedAnswer::error(status, 1, QStringLiteral("列表<b>忙</b>")));
        send();
        QCOMPARE(requestsAt(path), 2);
        QCOMPARE(shown(bar), barShown);
        QTRY_COMPARE(ShownToUser::openBoxTitles(), boxes);
        if (!boxes.isEmpty())
            QCOMPARE(ShownToUser::openBoxTitleFormat(), Qt::PlainText);
    }

    // The same notice twice shows the bar both times but restarts the scrolling only for a new text;
    // a notice the user closed comes back with the next notice that has content.
    void noticeScrolling()
    {
        auto* label = part<ScrollLabel>("label_notice");
        m_service.service.data().setSection(QStringLiteral("rollNotice"), {{"content", "第一条"}});
        emit dc()->updateRollNotice();
        waitIdle();
        QVERIFY(shown("widget_3"));
        QCOMPARE(label->step(), 6);
        QCOMPARE(label->interval(), 300);
        label->setspeed(7, 70);
        QTest::mouseClick(part<QPushButton>("pushButton_hide"), Qt::LeftButton);
        QVERIFY(!shown("widget_3"));
        emit dc()->updateRollNotice();
        waitIdle();
        QVERIFY(shown("widget_3"));
        QCOMPARE(label->step(), 7); // same text: no restart
        m_service.service.data().setSection(QStringLiteral("rollNotice"), {{"content", "第二条"}});
        emit dc()->updateRollNotice();
        waitIdle();
        QCOMPARE(label->step(), 6);
        QCOMPARE(label->interval(), 300);
        QCOMPARE(requestsAt(kNotice), 3);
    }

    // The notice comes from the service: literal text in the bar and in the window, line breaks kept in the
    // window; one window, refilled by every click, gone after closing.
    void noticeWindow()
    {
        const QString content = QStringLiteral("<b>维护</b> & <a href=\"x\">通知</a>\n第二行");
        m_service.service.data().setSection(QStringLiteral("rollNotice"), {{"content", content}});
        emit dc()->updateRollNotice();
        waitIdle();
        auto* label = part<ScrollLabel>("label_notice");
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QTest::mousePress(label, Qt::LeftButton);
        QPointer<NoticeWindow> window = meet()->noticeWindow();
        QVERIFY(window);
        QCOMPARE(window->parentWidget(), static_cast<QWidget*>(m_main.get()));
        QVERIFY(window->isVisible());
        QCOMPARE(Find::child<QTextEdit>(window, QStringLiteral("textEdit"))->toPlainText(), content);
        QTest::mousePress(label, Qt::LeftButton);
        QCOMPARE(meet()->noticeWindow(), window.data());
        window->close();
        QTRY_VERIFY(!window);
        QVERIFY(!meet()->noticeWindow());
        QTest::mousePress(label, Qt::LeftButton);
        QVERIFY(meet()->noticeWindow());
        meet()->noticeWindow()->close();
    }

    // A meeting-list change while another page shows is checked when page 0 shows again, once.
    void deferredCheck_data()
    {
        QTest::addColumn<bool>("noticeClosed");
        QTest::addColumn<bool>("loggedIn");
        QTest::newRow("notice bar open") << false << true;
        QTest::newRow("notice bar closed") << true << true;
        QTest::newRow("logged out") << false << false;
    }
    void deferredCheck()
    {
        QFETCH(bool, noticeClosed);
        QFETCH(bool, loggedIn);
        if (noticeClosed)
            QTest::mouseClick(part<QPushButton>("pushButton_hide"), Qt::LeftButton);
        // While the page shows, a change is checked at once.
        injectConfList();
        QTRY_COMPARE(requestsAt(kList), 1);
        QVERIFY(!meet()->schedulePending());

        showPage(1);
        injectConfList();
        QTRY_VERIFY(meet()->schedulePending());
        QTest::qWait(50);
        QCOMPARE(requestsAt(kList), 1);
        if (!loggedIn)
            dc()->setLoginStatus(2);
        showPage(0);
        showPage(0);
        waitIdle();
        dc()->setLoginStatus(1);
        QCOMPARE(requestsAt(kList), loggedIn ? 2 : 1);
        QCOMPARE(meet()->schedulePending(), !loggedIn);
        if (!loggedIn) {
            showPage(0);
            waitIdle();
            QCOMPARE(requestsAt(kList), 2);
        }
    }

    void routing_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("loaded"); // the form that loads the meeting args[1]: "video", "seminar" or none
        QTest::addColumn<bool>("bookAgain");
        QTest::addColumn<int>("agendaReloads");
        QTest::addColumn<QString>("title"); // of the booking window; empty: not opened
        QTest::addColumn<int>("formPage");
        QTest::addColumn<bool>("fastShown");
        QTest::addColumn<int>("homePage");
        QTest::newRow("MEET_BOOK seminar") << QStringList{"MEET_BOOK", "m-1", "x", "1"} << "seminar" << true << 0
                                           << "预约会议" << 1 << false << 0;
        QTest::newRow("MEET_BOOK video") << QStringList{"MEET_BOOK", "m-2", "", "0"} << "video" << true << 0
                                         << "预约会议" << 0 << false << 0;
        QTest::newRow("PLAN_MEET_EDIT seminar") << QStringList{"PLAN_MEET_EDIT", "m-3", "", "1"} << "seminar" << false << 0
                                                << "编辑预约会议" << 1 << false << 0;
        QTest::newRow("PLAN_MEET_EDIT video") << QStringList{"PLAN_MEET_EDIT", "m-4", "", "0"} << "video" << false << 0
                                              << "编辑预约会议" << 0 << false << 0;
        QTest::newRow("FAST") << QStringList{"FAST", "", "周会 & 复盘", ""} << "" << false << 0 << "" << -1 << true << 0;
        // The agenda shows (one reload) and is asked to reload for "PLAN" (another).
        QTest::newRow("PLAN") << QStringList{"PLAN", "", "", ""} << "" << false << 2 << "" << -1 << false << 1;
        QTest::newRow("empty type") << QStringList{"", "m-5", "", "1"} << "" << false << 0 << "" << -1 << false << 0;
        QTest::newRow("unknown type") << QStringList{"BOOK", "m-6", "", "1"} << "" << false << 0 << "" << -1 << false << 0;
    }
    void routing()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, loaded);
        QFETCH(bool, bookAgain);
        QFETCH(int, agendaReloads);
        QFETCH(QString, title);
        QFETCH(int, formPage);
        QFETCH(bool, fastShown);
        QFETCH(int, homePage);
        QPointer<MeetBook> bookBefore = meet()->bookWindow();
        const AgendaLoads agenda(m_service.service, home());
        meet()->switch_tab_meetting_slot(args[0], args[1], args[2], args[3]);
        MeetBook* book = meet()->bookWindow();
        if (title.isEmpty()) {
            QVERIFY(!book || !book->isVisible());
        } else {
            QVERIFY(book && book->isVisible());
            QCOMPARE(book->parentWidget(), static_cast<QWidget*>(m_main.get()));
            QVERIFY(!bookBefore || bookBefore == book); // made once, reused
            QCOMPARE(book->windowTitle(), title);
            QCOMPARE(book->formPage(), formPage);
        }
        if (!loaded.isEmpty()) {
            // Both forms were emptied, then one loads the meeting: its detail goes to the service.
            const QString id = args[1];
            QCOMPARE(Find::child<MeetData>(book, QStringLiteral("MeetDataClass"))->meetingId(), loaded == "video" ? id : QString());
            QCOMPARE(Find::child<MeetSeminar>(book, QStringLiteral("MeetSeminar"))->meetingId(), loaded == "seminar" ? id : QString());
            QCOMPARE(loaded == "video" ? Find::child<MeetData>(book, QStringLiteral("MeetDataClass"))->isBookAgain() : Find::child<MeetSeminar>(book, QStringLiteral("MeetSeminar"))->isBookAgain(), bookAgain);
            QString path = QStringLiteral("/middle/meeting/manage/") + id;
            QJsonObject body{{"meetingId", id}};
            if (loaded == "video") {
                path = bookAgain ? QStringLiteral("/middle/meeting/history/detail/v2") : QStringLiteral("/middle/meeting/detail");
                body = QJsonObject{{bookAgain ? "confUUID" : "conferenceId", id}, {"page", 1}, {"pageSize", 200}};
            }
            const auto detail = m_service.service.waitForRequest(path, TestWaits::kEventMs);
            QVERIFY(detail);
            QCOMPARE(detail->json(), body);
        } else if (book) {
            // No form took the meeting.
            QVERIFY(args[1].isEmpty() || Find::child<MeetData>(book, QStringLiteral("MeetDataClass"))->meetingId() != args[1]);
            QVERIFY(args[1].isEmpty() || Find::child<MeetSeminar>(book, QStringLiteral("MeetSeminar"))->meetingId() != args[1]);
        }
        QCOMPARE(agenda.reloads(), agendaReloads);
        QTRY_COMPARE(agenda.requests(), agendaReloads);
        QCOMPARE(meet()->fastPanel && meet()->fastPanel->isVisible(), fastShown);
        if (fastShown) // a fresh form with the caption as its subject
            QCOMPARE(fastSubject()->text(), args[2]);
        auto* stack = home()->findChild<QStackedWidget*>(QStringLiteral("stackedWidget"));
        QCOMPARE(stack->currentIndex() == 0 ? 0 : 1, homePage);
        if (homePage == 1)
            QCOMPARE(stack->currentWidget(), static_cast<QWidget*>(home()->agendaPage()));
    }

    // "立即加入" on the pending bar asks for the agenda the same way.
    void pendingBarJoin()
    {
        const AgendaLoads agenda(m_service.service, home());
        QTest::mouseClick(part<QPushButton>("pushButton_6"), Qt::LeftButton);
        QCOMPARE(agenda.reloads(), 2);
        QTRY_COMPARE(agenda.requests(), 2);
        QCOMPARE(home()->findChild<QStackedWidget*>(QStringLiteral("stackedWidget"))->currentWidget(),
                 static_cast<QWidget*>(home()->agendaPage()));
    }

    void closeWidget_data()
    {
        QTest::addColumn<bool>("opened");
        QTest::newRow("before any panel exists") << false;
        QTest::newRow("with all three open") << true;
    }
    void closeWidget()
    {
        QFETCH(bool, opened);
        if (opened) {
            QTest::mouseClick(part<QPushButton>("join"), Qt::LeftButton);
            QTest::mouseClick(part<QPushButton>("fast"), Qt::LeftButton);
            QTest::mouseClick(part<QPushButton>("book"), Qt::LeftButton);
            QVERIFY(meet()->joinPanel && meet()->fastPanel && meet()->bookWindow());
            dc()->joinPanel = meet()->joinPanel.data();
        }
        meet()->closeWidget(4);
        meet()->closeWidget(0);
        if (opened)
            QVERIFY(meet()->joinPanel->isVisible() && meet()->fastPanel->isVisible() && meet()->bookWindow()->isVisible());
        QPointer<MeetJoin> join = meet()->joinPanel;
        meet()->closeWidget(1);
        QTRY_VERIFY(!join);
        QVERIFY(!meet()->joinPanel);
        QVERIFY(!dc()->joinPanel);
        meet()->closeWidget(2);
        meet()->closeWidget(3);
        if (opened) {
            // The quick-meeting panel and the booking window are hidden and kept.
            QVERIFY(meet()->fastPanel && !meet()->fastPanel->isVisible());
            QVERIFY(meet()->bookWindow() && !meet()->bookWindow()->isVisible());
        }
    }

    // Made on first use with the main window as parent and reused; a panel opened again while open
    // gets a fresh form; the join panel's slot empties when it deletes itself.
    void panels()
    {
        QTest::mouseClick(part<QPushButton>("join"), Qt::LeftButton);
        QPointer<MeetJoin> join = meet()->joinPanel;
        QVERIFY(join && join->isVisible());
        QCOMPARE(join->parentWidget(), static_cast<QWidget*>(m_main.get()));
        QCOMPARE(join->windowTitle(), QStringLiteral("加入会议"));
        QCOMPARE(meet()->visibleJoinPanel(), static_cast<QWidget*>(join.data()));
        QVERIFY(joinNumber(join)->text().isEmpty());
        QTest::keyClicks(joinNumber(join)->lineEdit(), QStringLiteral("123456789"));
        QVERIFY(!joinNumber(join)->text().isEmpty());
        QTest::mouseClick(part<QPushButton>("join"), Qt::LeftButton);
        QCOMPARE(meet()->joinPanel.data(), join.data());
        QVERIFY(joinNumber(join)->text().isEmpty()); // opened again: a fresh form
        // The panel sits centred on the main window.
        QTRY_COMPARE(join->frameGeometry().center(), m_main->frameGeometry().center());

        QTest::mouseClick(part<QPushButton>("fast"), Qt::LeftButton);
        QPointer<MeetFast> fast = meet()->fastPanel;
        QVERIFY(fast && fast->isVisible());
        QCOMPARE(fast->parentWidget(), static_cast<QWidget*>(m_main.get()));
        QCOMPARE(fast->windowTitle(), QStringLiteral("快速发会"));
        const QString freshSubject = fastSubject()->text();
        QVERIFY(!freshSubject.isEmpty());
        fastSubject()->lineEdit()->setText(QStringLiteral("改过的主题"));
        fast->hide();
        QTest::mouseClick(part<QPushButton>("fast"), Qt::LeftButton);
        QCOMPARE(meet()->fastPanel.data(), fast.data());
        QCOMPARE(fastSubject()->text(), freshSubject);

        // The book button on an edited meeting's open window starts a new booking; the caption clicks it too.
        meet()->switch_tab_meetting_slot("PLAN_MEET_EDIT", "m-7", "", "1");
        MeetBook* book = meet()->bookWindow();
        QCOMPARE(book->windowTitle(), QStringLiteral("编辑预约会议"));
        QCOMPARE(Find::child<MeetSeminar>(book, QStringLiteral("MeetSeminar"))->meetingId(), QStringLiteral("m-7"));
        QTest::mouseClick(part<QPushButton>("btnPlanLeft"), Qt::LeftButton);
        QCOMPARE(meet()->bookWindow(), book);
        // An empty form for a new booking, nothing loaded.
        QVERIFY(Find::child<MeetSeminar>(book, QStringLiteral("MeetSeminar"))->meetingId().isEmpty());
        QVERIFY(Find::child<MeetData>(book, QStringLiteral("MeetDataClass"))->meetingId().isEmpty());
        QCOMPARE(book->windowTitle(), QStringLiteral("预约会议"));
        QCOMPARE(book->formPage(), 0);
        auto* bookSubject = Find::child<MeetData>(book, QStringLiteral("MeetDataClass"))->findChild<DropEditor*>(QStringLiteral("lineEdit_title"));
        const QString freshBookSubject = bookSubject->text();
        QVERIFY(!freshBookSubject.isEmpty());
        // The window's routing reaches the page, once: the agenda shows and reloads for "PLAN".
        QTest::mouseClick(part<QPushButton>("book"), Qt::LeftButton);
        const AgendaLoads agenda(m_service.service, home());
        emit book->notify_tab_meetting_signal("PLAN", "", "", "");
        QCOMPARE(agenda.reloads(), 2);
        QTRY_COMPARE(agenda.requests(), 2);
        showPage(0);

        // Showing the page again resets panels that exist and a hidden booking window.
        book->hide();
        QTest::keyClicks(joinNumber(join)->lineEdit(), QStringLiteral("987654321"));
        fastSubject()->lineEdit()->setText(QStringLiteral("改过的主题"));
        bookSubject->setText(QStringLiteral("改过的会议主题"));
        meet()->setNetErrorVisible(true);
        showPage(0);
        QCOMPARE(bookSubject->text(), freshBookSubject);
        QCOMPARE(book->windowTitle(), QStringLiteral("预约会议"));
        QCOMPARE(book->formPage(), 0);
        QVERIFY(!meet()->isNetErrorVisible());
        QVERIFY(joinNumber(join)->text().isEmpty());
        QCOMPARE(fastSubject()->text(), freshSubject);

        // The join panel deletes itself when closed, and stops being the session's join panel.
        dc()->joinPanel = join.data();
        join->close();
        QTRY_VERIFY(!join);
        QVERIFY(!meet()->joinPanel);
        QVERIFY(!meet()->visibleJoinPanel());
        QVERIFY(!dc()->joinPanel);
        QTest::mouseClick(part<QPushButton>("join"), Qt::LeftButton);
        QVERIFY(meet()->joinPanel && meet()->joinPanel != join);
    }

    // Start and join buttons follow the session's switch; booking and contacts stay usable. A meeting
    // state from the engine hides the start panels.
    void startButtonsAndEngineState()
    {
        emit dc()->enterMeetingBtnEnable(false);
        QVERIFY(!part("join")->isEnabled());
        QVERIFY(!part("fast")->isEnabled());
        QVERIFY(part("book")->isEnabled());
        QVERIFY(part("contact")->isEnabled());
        emit dc()->enterMeetingBtnEnable(true);
        QVERIFY(part("join")->isEnabled() && part("fast")->isEnabled());

        // The contacts button opens the address book.
        const int bookLoads = home()->addrBook() ? home()->addrBook()->commonPage()->pager().generation() : 0;
        QTest::mouseClick(part<QPushButton>("contact"), Qt::LeftButton);
        QCOMPARE(home()->findChild<QStackedWidget*>(QStringLiteral("stackedWidget"))->currentWidget(),
                 static_cast<QWidget*>(home()->addrBook()));
        // Reset once: at its navigation with the frequent contacts, loaded again.
        AddrBook* addrBook = home()->addrBook();
        QCOMPARE(addrBook->commonPage()->pager().generation(), bookLoads + 1);
        QCOMPARE(Find::child<QStackedWidget>(addrBook, QStringLiteral("stackedWidgetLeft"))->currentIndex(), int(AddrBook::Navigation));
        QCOMPARE(Find::child<QStackedWidget>(addrBook, QStringLiteral("stackedWidget"))->currentWidget(), static_cast<QWidget*>(addrBook->commonPage()));
        QVERIFY(addrBook->searchBox()->text().isEmpty());
        showPage(0);

        QTest::mouseClick(part<QPushButton>("join"), Qt::LeftButton);
        QTest::mouseClick(part<QPushButton>("fast"), Qt::LeftButton);
        QVERIFY(meet()->visibleJoinPanel() && meet()->visibleFastPanel());
        injectConfState(1);
        QTRY_VERIFY(!meet()->joinPanel->isVisible());
        QVERIFY(!meet()->fastPanel->isVisible());
        QVERIFY(!meet()->visibleJoinPanel() && !meet()->visibleFastPanel());
    }

    // The arrow: the menu 4 px under it and centred; the closing click does not reopen it; 220 ms later
    // the arrow works again; a pop-up's focus change keeps it open; every close reports hidden() once.
    void bookingMenu()
    {
        m_user.userFunction.canWebinar = true;
        emit dc()->onLoginResult(0);
        auto* arrow = part<QPushButton>("btnPlan");
        QVERIFY(arrow->isVisible());
        BookMeetMenu* menu = meet()->bookMenu();
        QSignalSpy hidden(menu, &BookMeetMenu::hidden);

        QTest::mouseClick(arrow, Qt::LeftButton);
        QVERIFY(menu->isVisible());
        const QPoint corner = arrow->mapToGlobal(QPoint(0, 0));
        QCOMPARE(menu->pos(), QPoint(corner.x() + arrow->width() / 2 - menu->width() / 2, corner.y() + arrow->height() + 4));
        QCOMPARE(menu->size(), QSize(104, 52));

        QFocusEvent popupFocus(QEvent::FocusOut, Qt::PopupFocusReason);
        QApplication::sendEvent(menu, &popupFocus);
        QVERIFY(menu->isVisible());
        QCOMPARE(hidden.size(), 0);

        // A click outside closes the pop-up once; one on the arrow itself does not reopen it.
        QWindow* window = m_main->windowHandle();
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(5, m_main->height() - 5));
        QTRY_VERIFY(!menu->isVisible());
        QCOMPARE(hidden.size(), 1);
        QTest::qWait(300);
        QTest::mouseClick(arrow, Qt::LeftButton);
        QVERIFY(menu->isVisible());
        // The click on the arrow closes the pop-up and, replayed by the window system, reaches the arrow
        // too: that must not reopen the menu.
        QTest::mouseClick(window, Qt::LeftButton, {}, arrow->mapTo(m_main.get(), arrow->rect().center()));
        QTRY_VERIFY(!menu->isVisible());
        QTest::mouseClick(arrow, Qt::LeftButton);
        QTest::qWait(50);
        QVERIFY(!menu->isVisible());
        QCOMPARE(hidden.size(), 2);
        QTest::qWait(300);
        QVERIFY(!arrow->isChecked());
        QTest::mouseClick(arrow, Qt::LeftButton);
        QVERIFY(menu->isVisible());

        // Focus lost otherwise closes it.
        QFocusEvent otherFocus(QEvent::FocusOut, Qt::MouseFocusReason);
        QApplication::sendEvent(menu, &otherFocus);
        QVERIFY(!menu->isVisible());
        QCOMPARE(hidden.size(), 3);
        QTest::qWait(300);

        // A second click on the arrow while the menu is armed and open closes it.
        QTest::mouseClick(arrow, Qt::LeftButton);
        QVERIFY(menu->isVisible());
        QTest::qWait(300);
        meet()->togglePlanPopup(true);
        QVERIFY(!menu->isVisible());
        QVERIFY(!arrow->isChecked());
        QCOMPARE(hidden.size(), 4);

        m_user.userFunction.canWebinar = false;
        emit dc()->onLoginResult(0);
        QVERIFY(!arrow->isVisible());
    }

    // Two quick clicks on "研讨会": one nonce, one opened address with the nonce encoded, which the portal
    // takes once; the log never holds the nonce.
    void seminarPortal()
    {
        auto* item = meet()->bookMenu()->findChild<QPushButton*>(QStringLiteral("pushButton"));
        QCOMPARE(item->text(), QStringLiteral("研讨会"));
        QTest::mouseClick(item, Qt::LeftButton);
        QTest::mouseClick(item, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(m_programs.opened().size(), 1, TestWaits::kEventMs);
        QTest::qWait(100);
        QCOMPARE(m_programs.opened().size(), 1);
        QCOMPARE(requestsAt(kNonce), 1);
        const QUrl opened(m_programs.opened().first());
        const QUrlQuery query(opened);
        const QString nonce = query.queryItemValue(QStringLiteral("nonce"), QUrl::FullyDecoded);
        QVERIFY(nonce.contains(QLatin1Char('+')) && nonce.contains(QLatin1Char('/')) && nonce.contains(QLatin1Char('=')));
        const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(nonce));
        QCOMPARE(m_programs.opened().first(), m_user.portalAddress() + QStringLiteral("/?lang=zh-CN&customer=norvane&nonce=") + encoded
                                       + QStringLiteral("&redirect=user_webinar_new#/login"));
        QCOMPARE(m_service.curlStatus(m_programs.opened().first()), QStringLiteral("200"));
        QCOMPARE(m_service.curlStatus(m_programs.opened().first()), QStringLiteral("401"));
        QVERIFY(AppLog::lines().filter(nonce).isEmpty());
        QVERIFY(AppLog::lines().filter(encoded).isEmpty());
        QVERIFY(!AppLog::lines().filter(QStringLiteral("open web browser")).isEmpty());

        // A nonce nobody asked for opens nothing.
        emit dc()->newNonceOk(QStringLiteral("unasked"));
        QCOMPARE(m_programs.opened().size(), 1);
    }

    // A failed nonce request (empty nonce) opens nothing and lets the next click ask again.
    void seminarPortalWithoutNonce()
    {
        m_service.service.script(kNonce, ScriptedAnswer::ok({{"nonce", ""}}));
        meet()->popMenu_slot();
        QTRY_COMPARE_WITH_TIMEOUT(requestsAt(kNonce), 1, TestWaits::kEventMs);
        QTRY_VERIFY(dc()->requester->pendingCount() == 0);
        QTest::qWait(50);
        QCOMPARE(m_programs.opened(), QStringList());
        meet()->popMenu_slot();
        QTRY_COMPARE_WITH_TIMEOUT(m_programs.opened().size(), 1, TestWaits::kEventMs);
        QCOMPARE(requestsAt(kNonce), 2);
    }

    // Rights: the AI entry follows the assistant right (on the rights update and on the AI update) and
    // is placed 24 px from the page's bottom-right corner; the arrow follows the seminar right.
    void rights_data()
    {
        QTest::addColumn<bool>("ai");
        QTest::addColumn<bool>("webinar");
        QTest::addColumn<bool>("viaAiUpdate");
        QTest::newRow("both") << true << true << false;
        QTest::newRow("none") << false << false << false;
        QTest::newRow("AI only") << true << false << false;
        QTest::newRow("AI update on") << true << false << true;
        QTest::newRow("AI update off") << false << true << true;
    }
    void rights()
    {
        QFETCH(bool, ai);
        QFETCH(bool, webinar);
        QFETCH(bool, viaAiUpdate);
        m_user.userFunction.showAiAssistant = ai;
        m_user.userFunction.canWebinar = webinar;
        part("btnPlan")->setVisible(!webinar);
        if (viaAiUpdate)
            emit dc()->flushAIWidget();
        else
            emit dc()->onLoginResult(0);
        AiFloatWidget* entry = meet()->aiEntry();
        QCOMPARE(entry->isVisible(), ai);
        QCOMPARE(part("btnPlan")->isVisible(), viaAiUpdate ? !webinar : webinar);
        QCOMPARE(entry->geometry().bottomRight() + QPoint(1, 1),
                 QPoint(meet()->width() - 24, meet()->height() - 24));
    }

    // The network-error strip and the guide's rectangles.
    void strip()
    {
        QVERIFY(!meet()->isNetErrorVisible());
        meet()->setNetErrorVisible(true);
        QVERIFY(meet()->isNetErrorVisible() && part("frame_netError")->isVisible());
        showPage(0);
        QVERIFY(!meet()->isNetErrorVisible());

        const QRect fast = meet()->buttonRect(0);
        QCOMPARE(meet()->buttonRect(2), fast);
        QWidget* fastButton = part("fast");
        QCOMPARE(fast.topLeft(), m_main->mapFromGlobal(fastButton->mapToGlobal(QPoint(0, 0))));
        QCOMPARE(fast.size(), fastButton->size());
        const QRect column = meet()->buttonRect(1);
        QWidget* plan = part("widget_plan");
        QCOMPARE(column.topLeft(), fast.topLeft());
        QCOMPARE(column.bottomRight(), m_main->mapFromGlobal(plan->mapToGlobal(plan->rect().bottomRight())));
    }
};

QTEST_MAIN(TstMeetPage)
#include "tst_meetpage.moc"

// The home page: its page routing, navigation column, "more" menu, avatar and the windows it owns
// (offscreen), and its requests (portal nonce, help documents) over TLS against the local service.
#include "AgendaLoads.h"
#include "AppLog.h"
#include "Book/AddrBook.h"
#include "Book/AddrBookCommon.h"
#include "Book/SearchBook.h"
#include "ConfigFile.h"
#include "DataCenter.h"
#include "Find.h"
#include "HomePaths.h"
#include "Model/LoginInfoBean.h"
#include "Main/MainAiPage.h"
#include "Main/MainRoomPage.h"
#include "Main/Tessaly.h"
#include "Meet/DetailEnd.h"
#include "Meet/Meet.h"
#include "Meet/MeetHistory.h"
#include "Meet/MeetSchedule.h"
#include "platform/bridge/QWebWidget.h"
#include "ProgramCalls.h"
#include "RequestTestService.h"
#include "Settings/AboutUs.h"
#include "Settings/MyInfo.h"
#include "Settings/Settings.h"
#include "Settings/SettingsNormal.h"
#include "Settings/UploadLogWidget.h"
#include "SettingsWindowView.h"
#include "ShownToUser.h"
#include "StandInCalls.h"
#include "TestEnv.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/ButtonWithIcon.h"
#include "Tools/widgets/LineEditWithIcon.h"
#include "Tools/widgets/RoundShadowMenuFt.h"
#include "translation/LanguageSetup.h"
#include "translation/translateText.h"
#include "Video/MeetInfoTips.h"

#include <QApplication>
#include <QDir>
#include <QJsonObject>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTest>
#include <QTranslator>
#include <QUrlQuery>

#include <memory>

// Drives a real home page through its public calls, button clicks and emitted signals, then
// compares what it shows, what it requests and which addresses it opens. One service session and
// one user record serve the whole run, while init() builds a new page for each test row. Tests
// that alter the shared user, login status, settings or language put them back at their end,
// because later rows start from the same state. Answers arrive through the event loop, so their
// effects are awaited, and the recorders emptied by freshHome() hold only what the current row
// caused.
class TstHomePage : public QObject
{
    Q_OBJECT
private:
    // Declared before m_home, so it is destroyed after the page that talks to it.
    RequestTestService m_service;
    // DataCenter keeps a plain pointer to this record. It is refilled in place, and
    // cleanupTestCase() withdraws the pointer before the record goes away.
    LoginInfoBean m_user;
    // refreshHome() and screenshots() end with this null. The helpers below dereference it without
    // a check, so they may be used only while a page exists.
    std::unique_ptr<Tessaly> m_home;
    ProgramCalls m_programs;

    DataCenter* dc() { return DataCenter::instance(); }
    QStackedWidget* stack() { return m_home->findChild<QStackedWidget*>(QStringLiteral("stackedWidget")); }
    QPushButton* button(const QString& name) { return Find::child<QPushButton>(m_home.get(), name); }
    QString currentClass() { return QString::fromLatin1(stack()->currentWidget()->metaObject()->className()); }

    // Returns the first checked button in this order, or "none", which lets a row compare the
    // whole navigation column as one string.
    QString checkedButton()
    {
        for (const char* name : {"pushButton_meeting", "pushButton_agenda", "pushButton_record"}) {
            if (button(QLatin1String(name))->isChecked())
                return QLatin1String(name);
        }
        return QStringLiteral("none");
    }

    // The macro returns from this helper alone when the time runs out: the test is then marked as
    // failed, but the caller still runs on.
    void waitIdle() { QTRY_COMPARE_WITH_TIMEOUT(m_home->requester()->pendingCount(), 0, TestWaits::kEventMs); }

    // Rebuilds the record from the service's own data, so edits made by an earlier test are
    // overwritten. trialFlag is set after fromJson() so that the argument wins over whatever the
    // service's section holds. The caller needs a started session.
    void logIn(int trialFlag)
    {
        m_user.clear();
        m_user.fromJson(m_service.service.data().section(QStringLiteral("user")));
        m_user.parseUserFunction(m_service.service.data().section(QStringLiteral("assist")));
        m_user.trialFlag = trialFlag;
        dc()->userInfo = &m_user;
        dc()->setLoginStatus(1);
    }

    // Ends on a fresh home page, with no scripted answers, nothing opened and no calls recorded.
    void freshHome()
    {
        // The new page is constructed before reset() deletes the old one, so two pages exist for a
        // moment.
        m_home.reset(new Tessaly);
        m_home->resize(960, 640);
        // The clearing follows the construction, so anything recorded while the page was being
        // built, or while the old one was torn down, does not count for the test.
        m_service.service.clearScripts();
        m_programs.clear();
        StandInCalls::clear();
        ShownToUser::clear();
        // Boxes left open by an earlier row are deleted when the event loop next runs, not at this
        // point.
        for (TipsWidget* box : ShownToUser::openBoxes())
            box->deleteLater();
    }

private slots:
    // The order matters: logIn() reads the service's data and so comes after startSession(). A
    // failure here makes QTest skip the test functions.
    void initTestCase()
    {
        LanguageSetup::registerCatalogues();
        StandInCalls::setRecording(true);
        QString error;
        QVERIFY2(m_service.startSession(&error), qPrintable(error));
        logIn(0);
    }

    void cleanupTestCase()
    {
        // The page goes first, so that its destruction still finds a valid user behind the shared
        // pointer.
        m_home.reset();
        dc()->userInfo = nullptr;
    }

    // QTest calls this before each data row too, not just before each function, so no row sees
    // pages or menus made by another.
    void init() { freshHome(); }

    void routing_data()
    {
        // Each row gives a sequence of page numbers and the state after the last one. The three
        // counters cover the whole sequence, so a repeated visit shows up as a higher number.
        QTest::addColumn<QList<int>>("numbers"); // -1 stands for showBook
        QTest::addColumn<int>("lastResult");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("checked");
        QTest::addColumn<int>("agendaReloads");
        QTest::addColumn<int>("historyLoads");
        QTest::addColumn<int>("bookResets"); // each reloads the frequent contacts
        QTest::addColumn<bool>("meetRefreshed");

        QTest::newRow("0") << QList<int>{0} << 0 << "Meet" << "pushButton_meeting" << 0 << 0 << 0 << true;
        QTest::newRow("1") << QList<int>{1} << 0 << "MeetSchedule" << "pushButton_agenda" << 1 << 0 << 0 << false;
        // Selecting the page that is already current still reloads it, hence 2 reloads for {1, 1}.
        QTest::newRow("1 twice") << QList<int>{1, 1} << 0 << "MeetSchedule" << "pushButton_agenda" << 2 << 0 << 0 << false;
        // The meeting space opens on its history tab; its first refresh on showing adds nothing.
        QTest::newRow("2") << QList<int>{2} << 0 << "MainRoomPage" << "pushButton_record" << 0 << 1 << 0 << false;
        // An unknown number comes back as the result, 5 here, and the agenda stays current with
        // its single reload from the 1 before it.
        QTest::newRow("5 changes nothing") << QList<int>{1, 5} << 5 << "MeetSchedule" << "pushButton_agenda" << 1 << 0 << 0 << false;
        // The address book has no button of its own among the three, so the meeting button is
        // expected to be checked while the book is current.
        QTest::newRow("showBook from the agenda") << QList<int>{1, -1} << 0 << "AddrBook" << "pushButton_meeting" << 1 << 0 << 1
                                                  << false;
        // Two visits to the book give two resets. The closing 0 then returns to the meeting page
        // and refreshes it, which showBook() alone does not do.
        QTest::newRow("back to 0 after the book") << QList<int>{-1, -1, 0} << 0 << "Meet" << "pushButton_meeting" << 0 << 0 << 2
                                                  << true;
    }

    void routing()
    {
        QFETCH(QList<int>, numbers);
        QFETCH(int, lastResult);
        QFETCH(QString, current);
        QFETCH(QString, checked);
        QFETCH(int, agendaReloads);
        QFETCH(int, historyLoads);
        QFETCH(int, bookResets);
        QFETCH(bool, meetRefreshed);
        m_home->meetPage()->setNetErrorVisible(true); // until the meeting page refreshes
        // Set up before the loop, because the page switches it has to count happen there.
        const AgendaLoads agenda(m_service.service, m_home.get());
        // No row expects -100, so a loop that never ran could not pass by accident.
        int result = -100;
        for (int n : numbers) {
            if (n == -1) {
                m_home->showBook();
                // The row's result column needs a value for showBook() as well, and 0 is what a
                // successful switchPage() gives.
                result = 0;
            } else {
                result = m_home->switchPage(n);
            }
        }
        QCOMPARE(result, lastResult);
        QCOMPARE(currentClass(), current);
        QCOMPARE(checkedButton(), checked);
        // The error shown before the loop works as a marker: it is gone only if the meeting page
        // refreshed during the sequence.
        QCOMPARE(!m_home->meetPage()->isNetErrorVisible(), meetRefreshed);
        // Each agenda reload asks the service for the list's first page.
        QCOMPARE(agenda.reloads(), agendaReloads);
        // The reload count is right at once, whereas the requests reach the service later and have
        // to be awaited.
        QTRY_COMPARE(agenda.requests(), agendaReloads);
        // The meeting space shows the history's first tab, loaded once, without a meeting's detail.
        QCOMPARE(Find::child<MainRoomPage>(m_home.get(), QStringLiteral("MainRoomPage")) != nullptr, historyLoads > 0);
        // The room page is looked up as a child so that the check cannot create it. Rows that
        // never select 2 must not have one.
        if (MainRoomPage* room = Find::child<MainRoomPage>(m_home.get(), QStringLiteral("MainRoomPage"))) {
            MeetHistory* history = room->historyPage();
            // The pager's generation is compared with the number of expected loads, so a second
            // load caused by showing the page would make it 2 and fail.
            QCOMPARE(history->pager().generation(), historyLoads);
            QCOMPARE(history->tabMode(), int(MeetHistory::VideoTab));
            QVERIFY(history->tabButton(MeetHistory::VideoTab)->isChecked());
            QVERIFY(!history->tabButton(MeetHistory::FaceToFaceTab)->isChecked());
            QVERIFY(!history->tabButton(MeetHistory::CollectTab)->isChecked());
            QVERIFY(history->detailPage()->isHidden());
        }
        // The address book is back at its navigation with the frequent contacts and an empty search.
        QCOMPARE(m_home->addrBook() != nullptr, bookResets > 0);
        // Like the room page, the book must be absent in rows that never call showBook().
        if (AddrBook* book = m_home->addrBook()) {
            // Each showBook() has to raise the generation by one: {-1, -1, 0} ends at 2.
            QCOMPARE(book->commonPage()->pager().generation(), bookResets);
            QCOMPARE(Find::child<QStackedWidget>(book, QStringLiteral("stackedWidgetLeft"))->currentIndex(), int(AddrBook::Navigation));
            QCOMPARE(Find::child<QStackedWidget>(book, QStringLiteral("stackedWidget"))->currentWidget(), static_cast<QWidget*>(book->commonPage()));
            QVERIFY(book->searchBox()->text().isEmpty());
            QVERIFY(book->searchBook()->entry(0)->isChecked());
        }
        // Each page once, at its position; the meeting page stays first.
        QCOMPARE(QString::fromLatin1(stack()->widget(0)->metaObject()->className()), QStringLiteral("Meet"));
        // Collects the class names, so a page added to the stack a second time is caught by its
        // repeated name.
        QSet<QString> seen;
        for (int i = 0; i < stack()->count(); ++i) {
            const QString name = QString::fromLatin1(stack()->widget(i)->metaObject()->className());
            QVERIFY2(!seen.contains(name), qPrintable(name));
            seen.insert(name);
        }
        // The agenda sits directly behind the meeting page whenever it exists, also after the
        // address book has joined the stack.
        if (m_home->agendaPage())
            QCOMPARE(stack()->indexOf(m_home->agendaPage()), 1);
    }

    // The AI page reloads the assistant's address at once and becomes current 300 ms later, unless
    // another page was picked meanwhile.
    void aiSelection_data()
    {
        // viaMeetSignal chooses between the meeting page's own signal and switchPage(3); both must
        // lead to the same delayed selection.
        QTest::addColumn<bool>("viaMeetSignal");
        QTest::addColumn<int>("laterPage"); // -2: none
        QTest::addColumn<QString>("current");
        QTest::newRow("3") << false << -2 << "MainAiPage";
        QTest::newRow("aiClicked") << true << -2 << "MainAiPage";
        QTest::newRow("0 within 300 ms") << false << 0 << "Meet";
        QTest::newRow("2 within 300 ms") << false << 2 << "MainRoomPage";
        // 5 is not a page, so it must not cancel the pending selection the way 0 and 2 do.
        QTest::newRow("5 within 300 ms") << false << 5 << "MainAiPage";
    }

    void aiSelection()
    {
        QFETCH(bool, viaMeetSignal);
        QFETCH(int, laterPage);
        QFETCH(QString, current);
        MainAiPage::assistantUrl = QStringLiteral("https://127.0.0.1:9/ai-assistant?userId=x");
        // Started before the selection, so the measured time cannot come out shorter than the
        // page's own delay.
        QElapsedTimer clock;
        clock.start();
        if (viaMeetSignal)
            emit m_home->meetPage()->aiClicked();
        else
            QCOMPARE(m_home->switchPage(3), 0);
        // The page must exist and be loading straight away, although the meeting page is still the
        // current one a few lines further down.
        QVERIFY(m_home->aiPage());
        QCOMPARE(stack()->indexOf(m_home->aiPage()), 1); // position 3 clamps to the end of a short stack
        QCOMPARE(m_home->aiPage()->webWidget()->url(), MainAiPage::assistantUrl);
        QCOMPARE(currentClass(), QStringLiteral("Meet"));
        if (laterPage != -2)
            m_home->switchPage(laterPage);
        if (current == QLatin1String("MainAiPage")) {
            QTRY_COMPARE(currentClass(), current);
            // Polling alone would also accept a page that became current at once; this lower bound
            // proves that the delay was kept.
            QVERIFY(clock.elapsed() >= Tessaly::kAiSelectDelayMs);
        } else {
            // That something does not happen can only be shown by waiting past the moment it
            // would: 300 ms of delay plus 200 ms of margin, so 500 ms in all.
            QTest::qWait(Tessaly::kAiSelectDelayMs + 200);
            QCOMPARE(currentClass(), current);
        }

        // A second selection reuses the page and loads the address of the moment.
        MainAiPage* page = m_home->aiPage();
        // Only the query differs, x before and y now, so a page that kept its first address would
        // fail the comparison below.
        MainAiPage::assistantUrl = QStringLiteral("https://127.0.0.1:9/ai-assistant?userId=y");
        m_home->switchPage(3);
        QCOMPARE(m_home->aiPage(), page);
        QCOMPARE(page->webWidget()->url(), MainAiPage::assistantUrl);
        QTRY_COMPARE(currentClass(), QStringLiteral("MainAiPage"));
    }

    // The signal sends the user back to the meeting page only when the AI page is current. From
    // the agenda it must change nothing.
    void flushAiWidget()
    {
        logIn(0);
        // Changed directly in the shared record, which the page reads through DataCenter.
        m_user.userFunction.showAiAssistant = false;
        m_home->switchPage(3);
        QTRY_COMPARE(currentClass(), QStringLiteral("MainAiPage"));
        emit dc()->flushAIWidget();
        QCOMPARE(currentClass(), QStringLiteral("Meet"));
        m_home->switchPage(1);
        emit dc()->flushAIWidget();
        QCOMPARE(currentClass(), QStringLiteral("MeetSchedule"));
        // Fills the record again from the service, so the switched-off assistant does not carry
        // over into later tests.
        logIn(0);
    }

    void refreshHome_data()
    {
        // The web management button is expected for flags 0, 2 and 3, and hidden for flag 1 and
        // when there is no user at all.
        QTest::addColumn<int>("trialFlag"); // -1: nobody logged in
        QTest::addColumn<bool>("webManager");
        QTest::newRow("enterprise") << 0 << true;
        QTest::newRow("personal free") << 1 << false;
        QTest::newRow("province paid") << 2 << true;
        QTest::newRow("personal paid") << 3 << true;
        QTest::newRow("nobody") << -1 << false;
    }

    void refreshHome()
    {
        QFETCH(int, trialFlag);
        QFETCH(bool, webManager);
        if (trialFlag < 0)
            dc()->userInfo = nullptr;
        else
            logIn(trialFlag);
        // A child of a hidden window is never visible, so without show() the check of the web
        // management button would fail even where it is enabled.
        m_home->show();
        m_home->switchPage(1);
        m_home->refreshHome();
        // Taken between two refreshes, so the comparison below can tell a reused prompt from a new
        // one.
        QPointer<MeetInfoTips> first = m_home->meetInfoTips();
        QVERIFY(first);
        m_home->refreshHome();
        QCOMPARE(button(QStringLiteral("pushButton_webmanager"))->isVisible(), webManager);
        QCOMPARE(currentClass(), QStringLiteral("Meet"));
        QCOMPARE(m_home->meetInfoTips(), first.data()); // made once
        // The prompt has no owner: it outlives the home page.
        QPointer<MeetInfoTips> tips = m_home->meetInfoTips();
        QVERIFY(tips->coverOwner() == nullptr);
        // The guarded pointer turns null if the prompt is deleted together with the page, which is
        // how the next line detects ownership.
        m_home.reset();
        QVERIFY(tips);
        // Nothing owns the prompt once the page is gone, so the test has to delete it, by way of
        // its cover.
        delete tips->cover();
        // Also restores the shared pointer that the "nobody" row set to null.
        logIn(0);
    }

    void moreMenu_data()
    {
        // The stored language decides the item width: 128 for US, 104 for CN and also for an empty
        // setting.
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("width");
        QTest::newRow("CN") << "CN" << 104;
        QTest::newRow("US") << "US" << 128;
        QTest::newRow("unset") << "" << 104;
    }

    void moreMenu()
    {
        QFETCH(QString, language);
        QFETCH(int, width);
        // Must be stored before the first click, because the menu is built then and kept
        // afterwards.
        ConfigFile::instance()->setValue(QStringLiteral("CN"), language);
        m_home->show();
        QTest::mouseClick(button(QStringLiteral("pushButton_more")), Qt::LeftButton);
        RoundShadowMenuFt* menu = m_home->moreMenu();
        QVERIFY(menu);
        QVERIFY(!menu->isSubmenu());
        QStringList texts;
        QList<int> ids;
        for (const ShadowMenuItem& item : menu->items()) {
            texts << item.text;
            ids << item.id;
            // Compares with the menu's own geometry for the expected width, so margins inside
            // itemRect() do not have to be repeated here.
            QCOMPARE(item.rect.width(), RoundShadowMenuFt::itemRect(0, width).width());
        }
        // The texts stay Chinese in the US row as well: no translator is installed, and the
        // setting affects the width only.
        QCOMPARE(texts, (QStringList{"设置", "帮助中心", "关于我们"}));
        QCOMPARE(ids, (QList<int>{0, 1, 2}));
        QVERIFY(menu->items()[1].opensSubmenu);
        QVERIFY(menu->submenu());
        texts.clear();
        ids.clear();
        for (const ShadowMenuItem& item : menu->submenu()->items()) {
            texts << item.text;
            ids << item.id;
        }
        QCOMPARE(texts, (QStringList{"常见问题", "使用手册"}));
        // The submenu's ids continue after those of the main menu, so one number identifies an
        // entry in either of them.
        QCOMPARE(ids, (QList<int>{3, 4}));
        // Made once.
        menu->hide();
        QTest::mouseClick(button(QStringLiteral("pushButton_more")), Qt::LeftButton);
        QCOMPARE(m_home->moreMenu(), menu);
        // The configuration is shared by the whole run, so the last row must not leave its
        // language behind.
        ConfigFile::instance()->setValue(QStringLiteral("CN"), QStringLiteral("CN"));
    }

    void menuItems()
    {
        m_home->show();
        QTest::mouseClick(button(QStringLiteral("pushButton_more")), Qt::LeftButton);
        RoundShadowMenuFt* menu = m_home->moreMenu();
        // Emitting the signal tests the page's reaction to an id without depending on where the
        // item is drawn.
        emit menu->itemClicked(0);
        QVERIFY(Settings::instance()->isVisible());
        QCOMPARE(SettingsWindowView::currentPage(), Settings::instance()->generalPage());
        // A snapshot for the two ids that must do nothing: 1 only opens the submenu, and 7 belongs
        // to no entry.
        const QStringList calls = StandInCalls::calls();
        emit menu->itemClicked(1);
        emit menu->itemClicked(7);
        QCOMPARE(SettingsWindowView::currentPage(), Settings::instance()->generalPage());
        QCOMPARE(StandInCalls::calls(), calls);
        // The settings window is a single shared object and would otherwise stay open for later
        // tests.
        Settings::instance()->hide();
        // Opening the help entry must not fetch the documents yet; that waits until one of them is
        // chosen.
        QCOMPARE(m_service.service.requestCount(QStringLiteral("/middle/sys/env/document")), 0);
        emit menu->itemClicked(2);
        QVERIFY(m_home->aboutUs()->isVisible());
        QVERIFY(!m_home->aboutUs()->parentWidget());
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // A window without a parent is not placed by one, so its centre is checked to lie on the
        // primary screen.
        QVERIFY(screen.contains(m_home->aboutUs()->geometry().center()));
        m_home->aboutUs()->hide();
    }

    void avatar_data()
    {
        // Only a plain picture number is taken over; empty, out-of-range or malformed text falls
        // back to picture 0.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("picture");
        QTest::newRow("empty") << "" << "0";
        QTest::newRow("3") << "3" << "3";
        QTest::newRow("9") << "9" << "9";
        QTest::newRow("12") << "12" << "0";
        QTest::newRow("-1") << "-1" << "0";
        // QString::toInt() ignores leading spaces and would read this as 3, so the row shows that
        // the text itself has to match.
        QTest::newRow(" 3") << " 3" << "0";
        // The value becomes part of a style sheet. Used as it is, this text would close the url
        // and the rule and begin another rule.
        QTest::newRow("style-breaking") << "1);}QWidget{background:url(/etc/passwd" << "0";
    }

    void avatar()
    {
        QFETCH(QString, stored);
        QFETCH(QString, picture);
        ConfigFile::instance()->setValue(QStringLiteral("General/profile_index"), stored);
        m_home->updateAvatar();
        const QString expected = QStringLiteral("background-color: rgba(8, 148, 247, 20%);border-radius: 20px;"
                                                "border-image: url(:/res/settings/myinfo/profile_%1.png);")
                                     .arg(picture);
        QCOMPARE(button(QStringLiteral("pushButton_myInfo"))->styleSheet(), expected);
        // Qt does not fail a style sheet whose image is missing, so the existence of the picture
        // is checked separately.
        QVERIFY(QFile::exists(QStringLiteral(":/res/settings/myinfo/profile_%1.png").arg(picture)));
        ConfigFile::instance()->setValue(QStringLiteral("General/profile_index"), QString());
    }

    void myInfoCard()
    {
        m_home->show();
        QPushButton* avatar = button(QStringLiteral("pushButton_myInfo"));
        QTest::mouseClick(avatar, Qt::LeftButton);
        MyInfo* card = m_home->myInfo();
        QVERIFY(card);
        QCOMPARE(card->coverOwner(), m_home.get());
        // The card opens 50 pixels to the right of the avatar's top left corner and 20 above it:
        // an avatar at (100, 300) puts it at (150, 280).
        QCOMPARE(card->pos(), avatar->mapToGlobal(QPoint(0, 0)) + QPoint(50, -20));
        QVERIFY(card->isVisible());
        // Reads the labels anew at each call, so the same lambda serves before and after the
        // change of user.
        auto shownUser = [card] {
            return QStringList{Find::text(card, QStringLiteral("username")), Find::text(card, QStringLiteral("account"))};
        };
        QCOMPARE(shownUser(), (QStringList{m_user.username, QStringLiteral("账号：") + Utils::maskText(m_user.account)}));
        // Every opening fills the card from the user's record of the moment.
        const QScopeGuard restore([this, name = m_user.username, account = m_user.account] {
            // The guard holds copies of the old values and runs even when a comparison below
            // returns early, so the shared record is always put back.
            m_user.username = name;
            m_user.account = account;
        });
        m_user.username = QStringLiteral("改名后");
        // Masking keeps the first three and the last four digits: 13900001234 is shown as
        // 139****1234.
        m_user.account = QStringLiteral("13900001234");
        QTest::mouseClick(avatar, Qt::LeftButton);
        QCOMPARE(m_home->myInfo(), card);
        QCOMPARE(shownUser(), (QStringList{QStringLiteral("改名后"), QStringLiteral("账号：139****1234")}));
    }

    void uploadLogWindow_data()
    {
        // Closing the window brings the About window back for login status 1 but not for 2.
        QTest::addColumn<int>("loginStatus");
        QTest::addColumn<bool>("aboutBack");
        QTest::newRow("logged in") << 1 << true;
        QTest::newRow("logged out") << 2 << false;
    }

    void uploadLogWindow()
    {
        QFETCH(int, loginStatus);
        QFETCH(bool, aboutBack);
        // The guarded pointer becomes null when the window is deleted, which closing it is
        // expected to cause.
        QPointer<UploadLogWidget> window = m_home->uploadLogWidget();
        QVERIFY(window);
        QCOMPARE(m_home->uploadLogWidget(), window.data());
        QVERIFY(!window->parentWidget());
        // Hidden first, so that its visibility after the close can only come from the close.
        m_home->aboutUs()->hide();
        dc()->setLoginStatus(loginStatus);
        window->show();
        window->close();
        // The deletion may happen later in the event loop, so it is awaited instead of checked at
        // once.
        QTRY_VERIFY(!window);
        QCOMPARE(m_home->aboutUs()->isVisible(), aboutBack);
        // With the old window gone, the accessor has to make another one and not return a dangling
        // pointer.
        QVERIFY(m_home->uploadLogWidget() != nullptr);
        // It has no parent that would delete it, so the test does.
        delete m_home->uploadLogWidget();
        m_home->aboutUs()->hide();
        dc()->setLoginStatus(1);
    }

    // A state change back to normal restores the window's size of the page's construction; a maximised
    // state is kept.
    void windowState()
    {
        QWidget host;
        host.resize(800, 600);
        // The page notes the host's 800 x 600 while it is constructed. The smaller size set next
        // gives the restore something to undo. The host owns the page and deletes it.
        auto* page = new Tessaly(&host);
        page->resize(500, 400);
        QWindowStateChangeEvent normal(Qt::WindowNoState);
        // sendEvent() delivers directly, so the new size can be compared without running the event
        // loop.
        QVERIFY(QCoreApplication::sendEvent(page, &normal));
        QCOMPARE(page->size(), QSize(800, 600));
        page->resize(500, 400);
        page->setWindowState(Qt::WindowMaximized); // sends the change event itself
        QCOMPARE(page->windowState(), Qt::WindowMaximized);
        QCOMPARE(page->size(), QSize(500, 400));
        QObject* filter = page; // the filter is the page's own, reached as any object's
        QEvent activate(QEvent::WindowActivate);
        // The filter swallows an activation of the page itself. Another event type, or the same
        // event for another object, must pass through.
        QVERIFY(filter->eventFilter(page, &activate));
        QEvent other(QEvent::Resize);
        QVERIFY(!filter->eventFilter(page, &other));
        QVERIFY(!filter->eventFilter(&host, &activate));
        // 105 is Qt's number for a window state change, and state 0 is the normal one sent above.
        QVERIFY(AppLog::lines().filter(QStringLiteral("event type2: 105, window state: 0")).size() >= 1);
    }

    // The portal address for a nonce that needs encoding: exactly this text, and the portal takes it once.
    void webManagement()
    {
        QTest::mouseClick(button(QStringLiteral("pushButton_webmanager")), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(m_programs.opened().size(), 1, TestWaits::kEventMs);
        const QUrl opened(m_programs.opened().first());
        // Decoding recovers the nonce that the service issued, from which the expected address is
        // then rebuilt.
        const QString nonce = QUrlQuery(opened).queryItemValue(QStringLiteral("nonce"), QUrl::FullyDecoded);
        // Without these three characters, encoded and plain text would be equal and the test would
        // prove nothing about encoding.
        QVERIFY(nonce.contains(QLatin1Char('+')) && nonce.contains(QLatin1Char('/')) && nonce.contains(QLatin1Char('=')));
        // Here '+' becomes %2B, '/' becomes %2F and '=' becomes %3D. The whole address is compared
        // as text, since comparing QUrl objects could hide a difference in spelling.
        const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(nonce));
        QCOMPARE(m_programs.opened().first(), m_user.portalAddress() + QStringLiteral("/?lang=zh-CN&customer=norvane&nonce=") + encoded
                                       + QStringLiteral("&redirect=user_conference_list#/login"));
        QVERIFY(m_user.portalAddress().startsWith(m_service.service.baseUrl()));
        // The first fetch uses up the nonce, so the same address must be refused with 401 on the
        // second.
        QCOMPARE(m_service.curlStatus(m_programs.opened().first()), QStringLiteral("200"));
        QCOMPARE(m_service.curlStatus(m_programs.opened().first()), QStringLiteral("401"));
        // The nonce is a login: the log never holds it.
        QVERIFY(AppLog::lines().filter(nonce).isEmpty());
        // A logged address would contain the nonce in its encoded form, which a search for the
        // plain text would miss.
        QVERIFY(AppLog::lines().filter(encoded).isEmpty());
    }

    void helpDocuments_data()
    {
        // The ids are those of the submenu's two entries.
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("path");
        QTest::newRow("faq") << 3 << HomePaths::kFaqPage;
        QTest::newRow("manual") << 4 << HomePaths::kManualPage;
    }

    void helpDocuments()
    {
        QFETCH(int, item);
        QFETCH(QString, path);
        QTest::mouseClick(button(QStringLiteral("pushButton_more")), Qt::LeftButton);
        // The submenu's ids are emitted on the main menu, whose signal the page also answers for
        // them.
        emit m_home->moreMenu()->itemClicked(item);
        QTRY_COMPARE_WITH_TIMEOUT(m_programs.opened().size(), 1, TestWaits::kEventMs);
        QCOMPARE(m_programs.opened().first(), m_service.url(path));
        QCOMPARE(m_service.curlStatus(m_programs.opened().first()), QStringLiteral("200"));
    }

    // Success answers without an address open nothing; failures show the service's text, literally.
    void answersWithoutAddress_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("item"); // -1: web management
        QTest::addColumn<QJsonObject>("fields");
        const QString doc = QStringLiteral("/middle/sys/env/document");
        const QString nonce = QStringLiteral("/middle/meeting/getPortalRefNonce");
        QTest::newRow("no nonce") << nonce << -1 << QJsonObject{};
        QTest::newRow("empty nonce") << nonce << -1 << QJsonObject{{"nonce", ""}};
        // The answer carries only the other document's address, so this row also shows that the
        // page does not open the manual in place of the FAQ.
        QTest::newRow("no faq") << doc << 3 << QJsonObject{{"userManual", "https://127.0.0.1/m"}};
        QTest::newRow("empty faq") << doc << 3 << QJsonObject{{"faq", ""}};
        QTest::newRow("no manual") << doc << 4 << QJsonObject{{"faq", "https://127.0.0.1/f"}};
        QTest::newRow("empty manual") << doc << 4 << QJsonObject{{"userManual", ""}};
    }

    void answersWithoutAddress()
    {
        QFETCH(QString, path);
        QFETCH(int, item);
        QFETCH(QJsonObject, fields);
        // Scripted before the click, since the request leaves as a result of it.
        m_service.service.script(path, ScriptedAnswer::ok(fields));
        if (item < 0) {
            QTest::mouseClick(button(QStringLiteral("pushButton_webmanager")), Qt::LeftButton);
        } else {
            QTest::mouseClick(button(QStringLiteral("pushButton_more")), Qt::LeftButton);
            emit m_home->moreMenu()->itemClicked(item);
        }
        // Proves that a request was really made; otherwise an idle page would pass the empty
        // checks below.
        QVERIFY(m_service.service.waitForRequest(path).has_value());
        waitIdle();
        // Leaves time for anything the page might still open or show after the answer has been
        // handled.
        QTest::qWait(50);
        QCOMPARE(m_programs.opened(), QStringList());
        QVERIFY(ShownToUser::openBoxes().isEmpty());
    }

    void failures_data()
    {
        QTest::addColumn<bool>("dropped");
        QTest::newRow("500 with markup") << false;
        QTest::newRow("no answer (-1)") << true;
    }

    void failures()
    {
        QFETCH(bool, dropped);
        const QString markup = QStringLiteral("<b>服务繁忙</b><img src=x>");
        m_service.service.script(QStringLiteral("/middle/sys/env/document"),
                                 dropped ? ScriptedAnswer::dropConnection() : ScriptedAnswer::error(500, 500, markup));
        QTest::mouseClick(button(QStringLiteral("pushButton_more")), Qt::LeftButton);
        emit m_home->moreMenu()->itemClicked(3);
        QTRY_VERIFY_WITH_TIMEOUT(ShownToUser::openBox() != nullptr, TestWaits::kEventMs);
        // A dropped connection brings no text from the service, so the title is compared only for
        // the scripted error.
        if (!dropped)
            QCOMPARE(ShownToUser::openBoxTitle(), markup);
        // Plain text format makes the tags appear as characters instead of being rendered.
        QCOMPARE(ShownToUser::openBoxTitleFormat(), Qt::PlainText);
        QCOMPARE(m_programs.opened(), QStringList());
        ShownToUser::pressButton(ShownToUser::openBox());
    }

    // Pictures of the home page in Chinese and English, written into the build folder (screenshots/) as
    // artefacts; each is checked for its language's texts first.
    void screenshots_data()
    {
        QTest::addColumn<QString>("catalogue");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("more");
        // The source texts are Chinese, so this row needs no catalogue.
        QTest::newRow("zh") << QString() << "cn" << QStringLiteral("更多");
        QTest::newRow("en") << ":/Tessaly_en_US.qm" << "en" << QStringLiteral("More");
    }

    void screenshots()
    {
        QFETCH(QString, catalogue);
        QFETCH(QString, language);
        QFETCH(QString, more);
        QTranslator translator;
        if (!catalogue.isEmpty())
            QVERIFY(translator.load(catalogue));
        // Installed before the page is built, so that texts set during construction are already
        // translated.
        QCoreApplication::installTranslator(&translator);
        translateLanguage = language;
        // Resets the global language even if a check below ends the test early.
        auto restore = qScopeGuard([] { translateLanguage = QStringLiteral("cn"); });

        // The page made by init() was built before the translator was installed, so a new one is
        // needed.
        freshHome();
        m_home->refreshHome();
        m_home->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_home.get(), TestWaits::kEventMs));
        QCOMPARE(button(QStringLiteral("pushButton_more"))->toolTip(), more);
        QTest::qWait(100);
        QDir dir(QStringLiteral(TESSALY_BINARY_DIR));
        dir.mkpath(QStringLiteral("screenshots"));
        // The row's tag completes the name, giving home_page_zh.png and home_page_en.png.
        const QString path = dir.filePath(QStringLiteral("screenshots/home_page_%1.png").arg(QLatin1String(QTest::currentDataTag())));
        const QImage image = m_home->grab().toImage();
        QVERIFY(!image.isNull());
        QVERIFY2(image.save(path), qPrintable(path));
        // The page goes before the translator, because removing a translator sends a language
        // change to the windows that still exist.
        m_home.reset();
        QCoreApplication::removeTranslator(&translator);
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TstHomePage)
#include "tst_homepage.moc"

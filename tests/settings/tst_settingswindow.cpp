// The settings window through its openings (offscreen): which tabs it offers logged out and logged in,
// which page shows, what a logout does, and that closing keeps every page.
#include "ConfigFile.h"
#include "DataCenter.h"
#include "LoggedInFixture.h"
#include "Main/MainWindow.h"
#include "MeetEngineStandIn.h"
#include "ProgramCalls.h"
#include "Settings/SettingAccountManager.h"
#include "Settings/Settings.h"
#include "Settings/SettingsNetworkProxy.h"
#include "Settings/SettingsNormal.h"
#include "Settings/SettingsRecord.h"
#include "SettingsWindowView.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace {
// The lists are compared whole, so the order of the tabs counts as well as their presence. It is
// not the order of the page numbers given to showPage(): 账号管理 stands third here but is page 3, and
// 网络代理 stands last but is page 2.
const QStringList kAllTabs{QStringLiteral("常规"), QStringLiteral("录制"), QStringLiteral("账号管理"), QStringLiteral("网络代理")};
const QStringList kProxyOnly{QStringLiteral("网络代理")};
} // namespace

// Each case drives the one window behind Settings::instance(), by showPage() or a click on a tab,
// and reads the result through SettingsWindowView. The window and its pages outlive a case, since
// init() only hides them, so the order of the slots matters. clicksWhileTheFolderIsRead() comes
// first because it needs a window whose recording page is not made yet; madeWhenFirstNeeded()
// deletes the window and comes last.
class TstSettingsWindow : public QObject
{
    Q_OBJECT
private:
    LoggedInFixture m_fixture;
    ProgramCalls m_programs;

    // Asking for the window is enough to make it, so a check that there is none must not go
    // through here; madeWhenFirstNeeded() counts top-level widgets instead.
    static Settings* window() { return Settings::instance(); }

    // Looks the page up at the moment of the call, because a page may not exist until it is first
    // shown. An unknown name gives nullptr, which openings() rejects before it compares pages;
    // otherwise two null pointers would pass as equal.
    QWidget* pageNamed(const QString& name) const
    {
        if (name == QLatin1String("general"))
            return window()->generalPage();
        if (name == QLatin1String("recording"))
            return window()->recordingPage();
        if (name == QLatin1String("proxy"))
            return window()->proxyPage();
        if (name == QLatin1String("account"))
            return window()->accountPage();
        return nullptr;
    }

    // Sets the logged-out state directly, without the steps of appLogoutCommon(). The user record
    // goes first, so that anything run by the change of status finds no user.
    void logOut()
    {
        DataCenter* dc = DataCenter::instance();
        dc->userInfo = nullptr;
        dc->setLoginStatus(2);
    }

    // A running count of the engine's recorded folder reads. A case that is not the first to open
    // the recording page compares it with an earlier count, not with a fixed number.
    static int savePathReads() { return MeetEngineStandIn::calls({QStringLiteral("GetUserSavePath")}).size(); }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_fixture.start(&error), qPrintable(error));
        meetsdkcontrol::setSavePath((TestEnv::root() + QStringLiteral("/engine-records")).toStdString());
    }

    void cleanupTestCase() {}

    // Starting hidden makes the visibility check in openings() prove that showPage() itself showed
    // the window.
    void init() { window()->hide(); }

    // The recording page is made while the engine takes its time over the folder: a second click on its
    // tab finds the page made already, and its folder buttons wait for the read.
    void clicksWhileTheFolderIsRead()
    {
        m_fixture.logIn();
        window()->showPage(0);
        QVERIFY(!window()->recordingPage());
        // The read takes 1500 ms and the timer below fires after 300 ms, so the second round of
        // clicks falls well inside the read.
        meetsdkcontrol::Script slow;
        slow.delayMs = 1500;
        slow.text = (TestEnv::root() + QStringLiteral("/engine-records")).toStdString();
        meetsdkcontrol::script("GetUserSavePath", slow);
        int chooserCalls = 0;
        // The replacement counts its calls and returns an empty folder, so no real dialog can
        // block the test. It refers to a local counter and is therefore taken out again at the end
        // of the case.
        SettingsRecord::setFolderChooser([&](QWidget*, const QString&, const QString&) {
            ++chooserCalls;
            return QString();
        });
        auto* tab = window()->findChild<QPushButton*>(QStringLiteral("pushButton_record"));
        bool clickedMeanwhile = false;
        // This can run only if the first click on the tab lets events through while it waits for
        // the folder. A check that fails in here leaves just the lambda, before the flag is set,
        // so the outer check of clickedMeanwhile fails too.
        QTimer::singleShot(300, this, [&] {
            SettingsRecord* page = window()->recordingPage();
            QVERIFY(page && page->folderReadPending());
            QTest::mouseClick(tab, Qt::LeftButton);
            QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("pushButton_opendir")), Qt::LeftButton);
            QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("pushButtonAction")), Qt::LeftButton);
            clickedMeanwhile = true;
        });
        QTest::mouseClick(tab, Qt::LeftButton);
        QVERIFY(clickedMeanwhile);
        // Counts every recording page under the window, so a second one would be found even if it
        // were not the page on show.
        QCOMPARE(window()->findChildren<SettingsRecord*>().size(), 1);
        QCOMPARE(SettingsWindowView::currentPage(), window()->recordingPage());
        QCOMPARE(savePathReads(), 1);
        QCOMPARE(chooserCalls, 0);
        QVERIFY(m_programs.openedUrls().isEmpty());
        SettingsRecord::setFolderChooser({});
    }

    void openings_data()
    {
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<int>("before"); // page shown first, -1 for none
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("tabs");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("checked");
        QTest::newRow("login page's button") << false << -1 << 2 << kProxyOnly << "proxy" << "网络代理";
        // The checked tab need not be an offered one: page 0 leaves 常规 checked while the list of
        // offered tabs holds 网络代理 alone.
        QTest::newRow("general logged out: its tab stays hidden") << false << -1 << 0 << kProxyOnly << "general" << "常规";
        QTest::newRow("logged in, proxy") << true << -1 << 2 << kAllTabs << "proxy" << "网络代理";
        QTest::newRow("home menu: general") << true << -1 << 0 << kAllTabs << "general" << "常规";
        QTest::newRow("recording") << true << -1 << 1 << kAllTabs << "recording" << "录制";
        QTest::newRow("my-info card: account") << true << -1 << 3 << kAllTabs << "account" << "账号管理";
        // The page shown first gives the refused number something to leave alone: showPage(1),
        // then showPage(7), must still show the recording page with 录制 checked.
        QTest::newRow("page 7 changes nothing") << true << 1 << 7 << kAllTabs << "recording" << "录制";
        QTest::newRow("page -1 changes nothing") << false << 2 << -1 << kProxyOnly << "proxy" << "网络代理";
    }

    void openings()
    {
        QFETCH(bool, loggedIn);
        QFETCH(int, before);
        QFETCH(int, page);
        QFETCH(QStringList, tabs);
        QFETCH(QString, shown);
        QFETCH(QString, checked);
        if (loggedIn)
            m_fixture.logIn();
        else
            logOut();
        if (before >= 0)
            window()->showPage(before);
        window()->showPage(page);
        QVERIFY(window()->isVisible());
        QCOMPARE(SettingsWindowView::offeredTabs(), tabs);
        QVERIFY(pageNamed(shown));
        QCOMPARE(SettingsWindowView::currentPage(), pageNamed(shown));
        QCOMPARE(SettingsWindowView::checkedTab(), checked);
        // Centred on the main window's screen.
        QVERIFY(window()->screen()->availableGeometry().contains(window()->frameGeometry().center()));
    }

    // The tabs follow the session also while the window is hidden; a logout hides the window.
    void logoutHidesTheWindow()
    {
        m_fixture.logIn();
        window()->showPage(0);
        QCOMPARE(SettingsWindowView::offeredTabs(), kAllTabs);
        DataCenter::instance()->appLogoutCommon(nullptr);
        QVERIFY(!window()->isVisible());
        QCOMPARE(SettingsWindowView::offeredTabs(), kProxyOnly);
        window()->showPage(2);
        QCOMPARE(SettingsWindowView::offeredTabs(), kProxyOnly);
    }

    // Closing only hides: the same page objects come back with their state, the folder is not read again.
    void closeAndReopenKeepPages()
    {
        m_fixture.logIn();
        // Pages are made on demand, so each number is shown once to bring the count to four before
        // the pointers are taken.
        for (int page : {0, 1, 2, 3})
            window()->showPage(page);
        const int pages = SettingsWindowView::pageCount();
        QCOMPARE(pages, 4);
        QWidget* general = window()->generalPage();
        QWidget* recording = window()->recordingPage();
        QWidget* proxy = window()->proxyPage();
        QWidget* account = window()->accountPage();
        auto* field = recording->findChild<QLineEdit*>(QStringLiteral("lineEditLeft"));
        QVERIFY(field);
        const QString folder = field->text();
        QVERIFY(folder.endsWith(QStringLiteral("/engine-records")));
        const int reads = savePathReads();
        window()->close();
        QVERIFY(!window()->isVisible());
        // Showing all four again is the moment at which a page could be made anew or the folder
        // read a second time.
        for (int page : {0, 1, 2, 3})
            window()->showPage(page);
        QCOMPARE(SettingsWindowView::pageCount(), pages);
        QCOMPARE(window()->generalPage(), general);
        QCOMPARE(window()->recordingPage(), recording);
        QCOMPARE(window()->proxyPage(), proxy);
        QCOMPARE(window()->accountPage(), account);
        QCOMPARE(field->text(), folder);
        QCOMPARE(savePathReads(), reads);
    }

    // A session's end does not make the window; made later, it offers the tabs of the session then.
    void madeWhenFirstNeeded_data()
    {
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<QStringList>("tabs");
        QTest::newRow("logged in again") << true << kAllTabs;
        QTest::newRow("logged out") << false << kProxyOnly;
    }
    void madeWhenFirstNeeded()
    {
        QFETCH(bool, loggedIn);
        QFETCH(QStringList, tabs);
        m_fixture.logIn();
        delete window();
        // Looks through the application's top-level widgets, which finds an existing settings
        // window without making one.
        const auto made = [] {
            const QWidgetList windows = QApplication::topLevelWidgets();
            return std::count_if(windows.begin(), windows.end(), [](QWidget* w) { return qobject_cast<Settings*>(w); });
        };
        QCOMPARE(made(), 0);
        DataCenter::instance()->appLogoutCommon(nullptr);
        QCOMPARE(made(), 0);
        if (loggedIn)
            m_fixture.logIn();
        // The first use of the window since it was deleted, so the tabs come from the session as
        // it stands now, not from the one that ended.
        QCOMPARE(SettingsWindowView::offeredTabs(), tabs);
        QCOMPARE(made(), 1);
    }
};

QTEST_MAIN(TstSettingsWindow)
#include "tst_settingswindow.moc"

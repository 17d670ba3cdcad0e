// The program's windows under a real window manager (openbox on Xvfb), seen from a second X client as
// the manager and the task bar see them: a window closed or minimised by the manager opens again, on
// screen, from the program's own entry; every window carries its title and icon and opens where it
// belongs; logging out and in again leaves the windows where they were.
#include "../meetdetail/DetailFetch.h"
#include "DataCenter.h"
#include "Find.h"
#include "LoggedInFixture.h"
#include "Main/MainWindow.h"
#include "Main/Tessaly.h"
#include "Meet/DetailBegain.h"
#include "Meet/DetailShared.h"
#include "Meet/DetailUrl.h"
#include "Meet/Meet.h"
#include "Meet/MeetBook.h"
#include "Meet/MeetPlan.h"
#include "Settings/AboutUs.h"
#include "Settings/AccountWindows.h"
#include "Settings/BindMailboxChange.h"
#include "Settings/CheckUpdates.h"
#include "Settings/ModifyPwd.h"
#include "Settings/SettingsProfile.h"
#include "Settings/logOut.h"
#include "Settings/MyInfo.h"
#include "Settings/Settings.h"
#include "TestEnv.h"
#include "Tools/widgets/RoundShadowMenuFt.h"
#include "Tools/widgets/WindowPlacement.h"
#include "XClient.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>

namespace {
enum class Entry { Settings, About, Password, Mailbox, Invitation, QrCard, Booking, Update, LogOut, Avatar };
enum class Place { OverMain, OnMainScreen };
} // namespace
Q_DECLARE_METATYPE(Entry)
Q_DECLARE_METATYPE(Place)

class TstReusedWindows : public QObject
{
    Q_OBJECT
private:
    LoggedInFixture m_env;
    WindowManager m_manager;
    XClient m_x;
    HttpRequrest* m_fetcher = nullptr;

    Tessaly* home() { return m_env.window->homePage(); }

    void clickMore(int item)
    {
        QTest::mouseClick(Find::child<QPushButton>(home(), QStringLiteral("pushButton_more")), Qt::LeftButton);
        emit home()->moreMenu()->itemClicked(item);
    }

    void clickCard(const char* button)
    {
        QTest::mouseClick(Find::child<QPushButton>(home(), QStringLiteral("pushButton_myInfo")), Qt::LeftButton);
        QTest::mouseClick(home()->myInfo()->findChild<QWidget*>(QLatin1String(button)), Qt::LeftButton);
    }

    DetailBegain* agendaDetail() { return home()->findChild<MeetPlan*>()->detailPage(); }

    // Opens the window through the program's own entry, as a user does.
    void open(Entry entry)
    {
        switch (entry) {
        case Entry::Settings:
            clickMore(0);
            break;
        case Entry::About:
            clickMore(2);
            break;
        case Entry::Password:
            clickCard("pushButton_modifyPwd");
            break;
        case Entry::Mailbox:
            clickCard("pushButton_Mailbox");
            break;
        case Entry::Invitation:
        case Entry::QrCard: {
            if (entry == Entry::Invitation || !agendaDetail()->invitePanel() || !agendaDetail()->invitePanel()->isVisible())
                QTest::mouseClick(agendaDetail()->findChild<QPushButton*>(QStringLiteral("pushButton_shared")), Qt::LeftButton);
            if (entry == Entry::QrCard)
                QTest::mouseClick(agendaDetail()->invitePanel()->findChild<QPushButton*>(QStringLiteral("qrcode")), Qt::LeftButton);
            break;
        }
        case Entry::Booking:
            home()->switchPage(Tessaly::MeetPage);
            QTest::mouseClick(m_env.meetPage()->findChild<QPushButton*>(QStringLiteral("book")), Qt::LeftButton);
            break;
        case Entry::LogOut:
            clickCard("pushButton_logOut");
            break;
        case Entry::Avatar:
            clickCard("pushButton_editHead");
            break;
        case Entry::Update:
        {
            clickMore(2);
            // The button rests for half a second after each click.
            auto* check = home()->aboutUs()->findChild<QPushButton*>(QStringLiteral("pushButton_update"));
            if (QTest::qWaitFor([check] { return check->isEnabled(); }, TestWaits::kEventMs))
                QTest::mouseClick(check, Qt::LeftButton);
        }
            break;
        }
    }

    QWidget* window(Entry entry)
    {
        switch (entry) {
        case Entry::Settings:
            return Settings::instance();
        case Entry::About:
            return home()->aboutUs();
        case Entry::Password:
            return home()->myInfo() ? home()->myInfo()->accountWindows()->password() : nullptr;
        case Entry::Mailbox:
            return home()->myInfo() ? home()->myInfo()->accountWindows()->mailboxChange() : nullptr;
        case Entry::Invitation:
            return agendaDetail()->invitePanel();
        case Entry::QrCard:
            return agendaDetail()->invitePanel() ? agendaDetail()->invitePanel()->sharedDialog() : nullptr;
        case Entry::Booking:
            return m_env.meetPage()->bookWindow();
        case Entry::Update:
            return CheckUpdates::instance();
        case Entry::LogOut:
            return home()->myInfo() ? home()->myInfo()->logOutDialog() : nullptr;
        case Entry::Avatar:
            return home()->myInfo() ? home()->myInfo()->profileDialog() : nullptr;
        }
        return nullptr;
    }

    // Opens the window and waits until the X server shows it; the window, or null when it never shows.
    QWidget* openShown(Entry entry)
    {
        open(entry);
        QPointer<QWidget> w = window(entry);
        if (!w || !QTest::qWaitFor([&] { return w && m_x.viewable(w->winId()); }, TestWaits::kEventMs))
            return nullptr;
        return w;
    }

    void closeAll()
    {
        for (Entry entry : {Entry::QrCard, Entry::Invitation, Entry::Settings, Entry::About, Entry::Password,
                            Entry::Mailbox, Entry::Booking, Entry::Update, Entry::LogOut, Entry::Avatar}) {
            // A hidden window is left alone: showNormal() would map it only for close() to unmap it
            // again at once, churn that no user makes.
            QWidget* w = window(entry);
            if (w && w->isVisible()) {
                w->showNormal();
                w->close();
            }
        }
        QVERIFY(QTest::qWaitFor([this] { return !home()->myInfo() || !home()->myInfo()->accountWindows()->password(); }, TestWaits::kEventMs));
    }

    static void rows()
    {
        QTest::addColumn<Entry>("entry");
        QTest::addColumn<QString>("title");
        QTest::addColumn<Place>("place");
        QTest::newRow("settings") << Entry::Settings << "设置" << Place::OnMainScreen;
        QTest::newRow("about page") << Entry::About << "关于我们" << Place::OnMainScreen;
        QTest::newRow("password change") << Entry::Password << "修改密码" << Place::OverMain;
        QTest::newRow("mailbox change") << Entry::Mailbox << "更换绑定邮箱" << Place::OverMain;
        QTest::newRow("invitation window") << Entry::Invitation << "分享会议" << Place::OverMain;
        QTest::newRow("QR card") << Entry::QrCard << "扫码入会" << Place::OverMain;
        QTest::newRow("booking window") << Entry::Booking << "预约会议" << Place::OverMain;
        QTest::newRow("update box") << Entry::Update << "检查更新" << Place::OverMain;
        QTest::newRow("log-out confirmation") << Entry::LogOut << "Tessaly" << Place::OverMain;
        QTest::newRow("avatar choice") << Entry::Avatar << "编辑头像" << Place::OverMain;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_x.ok());
        QVERIFY2(m_manager.start(), "no window manager: openbox is one of the packages scripts/setup installs");
        QString error;
        QVERIFY2(m_env.start(&error), qPrintable(error));
        m_env.logIn();
        m_env.window->switchToHome(false);
        QVERIFY(QTest::qWaitForWindowExposed(m_env.window.get()));
        m_fetcher = new HttpRequrest(this);
        const auto reply = fetchMeetingDetail(m_fetcher, QStringLiteral("92345678"));
        QVERIFY(reply);
        home()->switchPage(Tessaly::AgendaPage);
        QVERIFY(home()->findChild<MeetPlan*>());
        home()->switchPage(Tessaly::MeetPage);
        agendaDetail()->setData(reply);
    }

    void cleanupTestCase()
    {
        closeAll();
        m_env.stop();
    }

    void cleanup() { closeAll(); }

    // The title and icon that the task bar shows, and where the window opens: over the main window, or
    // centred on its screen; the main window stands off the screen's centre.
    void looks_data() { rows(); }
    void looks()
    {
        QFETCH(Entry, entry);
        QFETCH(QString, title);
        QFETCH(Place, place);
        const QRect area = WindowPlacement::areaOf(m_env.window.get());
        m_env.window->move(area.left() + 60, area.top() + 40);
        QTRY_COMPARE(m_env.window->frameGeometry().topLeft(), area.topLeft() + QPoint(60, 40));
        QWidget* w = openShown(entry);
        QVERIFY(w);
        QTRY_COMPARE(m_x.title(w->winId()), title);
        QVERIFY(!w->windowIcon().isNull());
        QVERIFY(m_x.iconWords(w->winId()) > 2);
        const QRect around = place == Place::OverMain ? m_env.window->frameGeometry() : area;
        auto offCentre = [&] { return (w->frameGeometry().center() - around.center()).manhattanLength(); };
        QTRY_VERIFY2(offCentre() <= 2, qPrintable(QStringLiteral("%1 off centre").arg(offCentre())));
        QVERIFY(area.contains(w->frameGeometry()));
    }

    // Closed by the window manager, then minimised by it: each time the program's entry shows the window
    // again, on screen and not minimised.
    void reopened_data() { rows(); }
    void reopened()
    {
        QFETCH(Entry, entry);
        QPointer<QWidget> w = openShown(entry);
        QVERIFY(w);

        m_x.askManagerToClose(w->winId());
        QTRY_VERIFY(!w || !w->isVisible());
        QTRY_VERIFY(!w || !m_x.viewable(w->winId()));
        w = openShown(entry);
        QVERIFY2(w, "closed by the window manager, the window does not show again");

        m_x.askManagerToMinimise(w->winId());
        QTRY_VERIFY(w->isMinimized());
        QTRY_VERIFY(!m_x.viewable(w->winId()));
        w = openShown(entry);
        QVERIFY2(w, "minimised by the window manager, the window does not show again");
        // The manager shows the window before it writes the window's state: the state is waited for.
        QTRY_VERIFY(!w->isMinimized());
        QTRY_COMPARE(m_x.wmState(w->winId()), 1);
    }

    // Logging out and in again leaves the login and the main window where they were. Each step waits
    // until the window manager has carried out the last move and resize: a user does not log in within
    // the milliseconds of a logout.
    void noDrift()
    {
        const auto settled = [this] {
            // A round trip: every notice of a move or resize the server has sent so far is taken in.
            QGuiApplication::sync();
            return m_x.viewable(m_env.window->winId()) && m_x.area(m_env.window->winId()) == m_env.window->geometry();
        };
        m_env.window->move(WindowPlacement::areaOf(m_env.window.get()).topLeft() + QPoint(300, 200));
        QTRY_VERIFY(m_env.window->frameGeometry().topLeft() != QPoint());
        QVERIFY(QTest::qWaitFor(settled, TestWaits::kEventMs));
        const QPoint home = m_env.window->frameGeometry().center();
        QPoint login;
        // The manager carries out a resize around the centre as a resize at the old corner and then a
        // move; in between it and the program agree on the corner. The centre counts once the two agree
        // on it.
        const auto settledAt = [this, &settled](const QPoint& centre) {
            return settled() && m_env.window->frameGeometry().center() == centre;
        };
        const auto where = [this](int round) {
            const QRect g = m_env.window->geometry();
            return QStringLiteral("round %1: window at %2,%3 %4x%5").arg(round).arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
        };
        for (int round = 0; round < 3; ++round) {
            m_env.dc()->appLogoutCommon([] { DataCenter::instance()->showLoginWindow(); });
            QVERIFY(QTest::qWaitFor([this] { return m_x.viewable(m_env.window->winId()); }, TestWaits::kEventMs));
            QTRY_COMPARE(m_env.window->size(), QSize(380, 640));
            QTRY_COMPARE(m_env.window->frameGeometry().center(), round == 0 ? home : login);
            QTRY_VERIFY2(settledAt(round == 0 ? home : login), qPrintable(where(round)));
            login = m_env.window->frameGeometry().center();
            m_env.logIn();
            m_env.window->switchToHome(false);
            QVERIFY(QTest::qWaitFor([this] { return m_x.viewable(m_env.window->winId()); }, TestWaits::kEventMs));
            QTRY_COMPARE(m_env.window->size(), QSize(960, 640));
            QTRY_COMPARE(m_env.window->frameGeometry().center(), home);
            QTRY_VERIFY2(settledAt(home), qPrintable(where(round)));
        }
    }
};

int main(int argc, char** argv)
{
    TestEnv::prepare();
    QApplication app(argc, argv);
    TstReusedWindows test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_reusedwindows.moc"

// On an X server with a stacking window manager (openbox, which keeps windows that stay on top in a layer
// above the others): the contact picker that the invite panel's "通讯录" opens comes to the front, above
// the panel (which stays above the meeting window), with the keyboard focus, as a window the user opened
// does. The stacking is read from the X server itself, and the user's click is made there.
#include "AppDataLocation.h"
#include "ConfigFile.h"
#include "DataCenter.h"
#include "Book/AddrBookMultiSelect.h"
#include "Model/LoginInfoBean.h"
#include "Main/MainWindow.h"
#include "MeetEngineStandIn.h"
#include "MeetingMainWindow.h"
#include "platform/bridge/EngineConfParam.h"
#include "TestEnv.h"
#include "Tools/util/DbSource.h"
#include "Video/InvitaPerson.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

// The top-level windows of the screen, bottom first, as the X server stacks them.
QList<xcb_window_t> stackingOrder(xcb_connection_t* c, xcb_window_t root)
{
    QList<xcb_window_t> out;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    if (!tree)
        return out;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
        out << children[i];
    std::free(tree);
    return out;
}

// The child of the root that holds `window` (itself, or the frame a window manager put around it).
xcb_window_t topLevelOf(xcb_connection_t* c, xcb_window_t window)
{
    for (;;) {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
        if (!tree)
            return 0;
        const xcb_window_t parent = tree->parent;
        const xcb_window_t root = tree->root;
        std::free(tree);
        if (parent == root || parent == 0)
            return window;
        window = parent;
    }
}

// Where the X server has the point `at` of `w`'s window, in screen coordinates.
QPoint serverPosition(xcb_connection_t* c, xcb_window_t root, QWidget* w, const QPoint& at)
{
    QWidget* window = w->window();
    const QPoint inWindow = w->mapTo(window, at);
    xcb_translate_coordinates_reply_t* r = xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, xcb_window_t(window->winId()), root, int16_t(inWindow.x()), int16_t(inWindow.y())), nullptr);
    if (!r)
        return QPoint(-1, -1);
    const QPoint out(r->dst_x, r->dst_y);
    std::free(r);
    return out;
}

// The top-level window the X server shows at the screen point `at`, the highest one there; 0 when none.
xcb_window_t windowAt(xcb_connection_t* c, xcb_window_t root, const QPoint& at)
{
    xcb_translate_coordinates_reply_t* r = xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, root, root, int16_t(at.x()), int16_t(at.y())), nullptr);
    if (!r)
        return 0;
    const xcb_window_t out = r->child;
    std::free(r);
    return out;
}

// A click of the first mouse button at the middle of `w`, made on the X server (xdotool) where the
// server shows it, so that the program and the window manager get it with its real time as they get a
// user's click.
bool clickOnScreen(xcb_connection_t* c, xcb_window_t root, QWidget* w)
{
    const QPoint at = serverPosition(c, root, w, w->rect().center());
    return QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()),
                                                         QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")})
           == 0;
}

// Whether a window manager that follows the desktop conventions runs on the screen.
bool windowManagerRunning(xcb_connection_t* c, xcb_window_t root)
{
    static const char name[] = "_NET_SUPPORTING_WM_CHECK";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof(name) - 1, name), nullptr);
    if (!atom)
        return false;
    const xcb_atom_t check = atom->atom;
    std::free(atom);
    if (check == XCB_ATOM_NONE)
        return false;
    xcb_get_property_reply_t* value =
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
    const bool set = value && xcb_get_property_value_length(value) > 0;
    std::free(value);
    return set;
}

} // namespace

class TstInvitePickerFront : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<MainWindow> m_main;
    LoginInfoBean m_user;
    xcb_connection_t* m_x = nullptr;
    xcb_window_t m_root = 0;
    QProcess m_windowManager;

    // Where the window stands among the screen's top-level windows, 0 the lowest; -1 when not there.
    int stackIndex(QWidget* w)
    {
        return stackingOrder(m_x, m_root).indexOf(topLevelOf(m_x, xcb_window_t(w->winId())));
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        m_x = xcb_connect(nullptr, nullptr);
        QVERIFY(m_x && !xcb_connection_has_error(m_x));
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_x)).data->root;
        m_windowManager.setProgram(QStringLiteral("openbox"));
        m_windowManager.setArguments({QStringLiteral("--sm-disable")});
        m_windowManager.setStandardOutputFile(QProcess::nullDevice());
        m_windowManager.setStandardErrorFile(QProcess::nullDevice());
        m_windowManager.start();
        QVERIFY2(m_windowManager.waitForStarted(), "openbox (scripts/packages.txt) does not start");
        QTRY_VERIFY(windowManagerRunning(m_x, m_root));

        QVERIFY(MeetingMainWindow::start(m_main, m_user));
    }

    void cleanupTestCase()
    {
        if (QWidget* w = meetsdkcontrol::meetingWindow())
            w->close();
        if (m_main && m_main->inviteWindow()) {
            if (AddrBookMultiSelect* picker = m_main->inviteWindow()->contactPicker())
                picker->close();
            m_main->inviteWindow()->close();
        }
        m_main.reset();
        if (m_x)
            xcb_disconnect(m_x);
        m_windowManager.terminate();
        m_windowManager.waitForFinished();
    }

    // The meeting window's "邀请" opens the panel over it; the panel's "通讯录" opens the picker in front
    // of both, active; closing the picker and opening it again brings it to the front once more.
    void pickerInFront()
    {
        meetsdkcontrol::setMeetingWindowEnabled(true);
        EngineConfParam param;
        param.subject = QStringLiteral("周会");
        QString created;
        EngineInvoker::instance()->createConf(param, [&created](int, QString id) { created = id; });
        QTRY_VERIFY_WITH_TIMEOUT(!created.isEmpty() && meetsdkcontrol::meetingWindow(), TestWaits::kEventMs);
        QWidget* meeting = meetsdkcontrol::meetingWindow();
        QVERIFY(QTest::qWaitForWindowExposed(meeting));

        MeetingInviteInfo& info = DataCenter::instance()->currentMeeting.inviteInfo;
        info.conferenceId = QStringLiteral("987654321");
        info.selfRole = 1;
        info.webinar = false;

        QTest::mouseClick(meeting->findChild<QAbstractButton*>(QStringLiteral("invite")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(m_main->inviteWindow() && m_main->inviteWindow()->isVisible(), TestWaits::kEventMs);
        InvitaPerson* panel = m_main->inviteWindow();
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        QTRY_VERIFY(stackIndex(panel) > stackIndex(meeting));

        for (int round = 0; round < 2; ++round) {
            auto* contacts = panel->findChild<QAbstractButton*>(QStringLiteral("pushButton_book"));
            // The panel has come to rest where the program put it.
            QTRY_COMPARE(serverPosition(m_x, m_root, contacts, QPoint(0, 0)), contacts->mapToGlobal(QPoint(0, 0)));
            // Nothing covers the button on the screen: a picker closed a moment ago goes from the program
            // at once, but from the screen only once the window manager has taken its frame away.
            QTRY_COMPARE(windowAt(m_x, m_root, serverPosition(m_x, m_root, contacts, contacts->rect().center())),
                         topLevelOf(m_x, xcb_window_t(panel->winId())));
            QVERIFY2(clickOnScreen(m_x, m_root, contacts), "xdotool (scripts/packages.txt) does not click");
            QTRY_VERIFY(panel->contactPicker() && panel->contactPicker()->isVisible());
            AddrBookMultiSelect* picker = panel->contactPicker();
            QVERIFY(QTest::qWaitForWindowExposed(picker));
            QTRY_VERIFY2(stackIndex(picker) > stackIndex(panel),
                         qPrintable(QStringLiteral("round %1: picker %2, panel %3").arg(round).arg(stackIndex(picker)).arg(stackIndex(panel))));
            QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(picker));
            QVERIFY(picker->isActiveWindow());
            QVERIFY(panel->isVisible());
            picker->close();
            QTRY_VERIFY(!picker->isVisible());
        }
    }
};

QTEST_MAIN(TstInvitePickerFront)
#include "tst_invitepickerfront.moc"

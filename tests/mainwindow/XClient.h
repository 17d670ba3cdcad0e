#pragma once

// A second client of the test's X server, as a window manager or a task bar sees the program's windows:
// their map state, title and icon properties, and the close request a window manager sends.
#include <xcb/xcb.h>

#include <QByteArray>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QString>
#include <QTest>

#include <cstdlib>
#include <cstring>
#include <memory>

class XClient
{
public:
    XClient() : m_connection(xcb_connect(nullptr, nullptr), &xcb_disconnect) {}

    bool ok() const { return m_connection && !xcb_connection_has_error(m_connection.get()); }

    xcb_atom_t atom(const char* name) const
    {
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(c(), xcb_intern_atom(c(), 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return a;
    }

    // True while the window is mapped and all its ancestors are (the X server shows it).
    bool viewable(WId window) const
    {
        xcb_get_window_attributes_reply_t* a =
            xcb_get_window_attributes_reply(c(), xcb_get_window_attributes(c(), xcb_window_t(window)), nullptr);
        const bool shown = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(a);
        return shown;
    }

    // The ICCCM state a window manager keeps on a managed window: 1 normal, 3 iconic, 0 withdrawn or none.
    int wmState(WId window) const
    {
        const xcb_atom_t state = atom("WM_STATE");
        xcb_get_property_reply_t* r =
            xcb_get_property_reply(c(), xcb_get_property(c(), 0, xcb_window_t(window), state, state, 0, 2), nullptr);
        int value = 0;
        if (r && r->format == 32 && xcb_get_property_value_length(r) >= 4)
            value = int(*static_cast<const uint32_t*>(xcb_get_property_value(r)));
        std::free(r);
        return value;
    }

    // The title a task bar shows: _NET_WM_NAME in UTF-8.
    QString title(WId window) const
    {
        const QByteArray bytes = property(window, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8);
        return QString::fromUtf8(bytes);
    }

    // The number of 32-bit words of the task bar's icon (_NET_WM_ICON); 0 without one.
    int iconWords(WId window) const { return property(window, atom("_NET_WM_ICON"), XCB_ATOM_CARDINAL, 32).size() / 4; }

    // The close request of a window manager's close button: WM_PROTOCOLS / WM_DELETE_WINDOW to the window.
    void sendDelete(WId window) const
    {
        xcb_client_message_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = xcb_window_t(window);
        event.type = atom("WM_PROTOCOLS");
        event.data.data32[0] = atom("WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(c(), 0, xcb_window_t(window), XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
        xcb_flush(c());
    }

    // Asks the running window manager to close the window, as a task bar's or pager's close does: the
    // manager then sends the window its own close request.
    void askManagerToClose(WId window) const { toRoot(window, atom("_NET_CLOSE_WINDOW"), {XCB_CURRENT_TIME, 2}); }

    // Asks the running window manager to minimise the window (ICCCM WM_CHANGE_STATE to iconic).
    void askManagerToMinimise(WId window) const { toRoot(window, atom("WM_CHANGE_STATE"), {3, 0}); }

    // Where the X server has the window's own area, in screen coordinates (what the program's geometry
    // reads once the window manager has carried out its last move and resize).
    QRect area(WId window) const
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c())).data->root;
        xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c(), xcb_get_geometry(c(), xcb_window_t(window)), nullptr);
        xcb_translate_coordinates_reply_t* t = xcb_translate_coordinates_reply(
            c(), xcb_translate_coordinates(c(), xcb_window_t(window), root, 0, 0), nullptr);
        QRect rect;
        if (g && t)
            rect = QRect(t->dst_x, t->dst_y, g->width, g->height);
        std::free(g);
        std::free(t);
        return rect;
    }

    // Whether a window manager runs on the default screen (it holds the WM_S0 selection).
    bool managerRuns() const
    {
        xcb_get_selection_owner_reply_t* r =
            xcb_get_selection_owner_reply(c(), xcb_get_selection_owner(c(), atom("WM_S0")), nullptr);
        const bool owned = r && r->owner != XCB_WINDOW_NONE;
        std::free(r);
        return owned;
    }

private:
    xcb_connection_t* c() const { return m_connection.get(); }

    QByteArray property(WId window, xcb_atom_t name, xcb_atom_t type, int format) const
    {
        xcb_get_property_reply_t* r =
            xcb_get_property_reply(c(), xcb_get_property(c(), 0, xcb_window_t(window), name, type, 0, 1 << 20), nullptr);
        QByteArray bytes;
        if (r && r->format == format)
            bytes = QByteArray(static_cast<const char*>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
        std::free(r);
        return bytes;
    }

    void toRoot(WId window, xcb_atom_t type, std::initializer_list<uint32_t> data) const
    {
        xcb_client_message_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = xcb_window_t(window);
        event.type = type;
        int i = 0;
        for (uint32_t value : data)
            event.data.data32[i++] = value;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c())).data->root;
        xcb_send_event(c(), 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(c());
    }

    std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> m_connection;
};

// A real window manager on the test's X server (openbox, from the packages the setup installs), for as
// long as the object lives.
class WindowManager
{
public:
    bool start()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (program.isEmpty())
            return false;
        m_process.setProgram(program);
        m_process.setArguments({QStringLiteral("--sm-disable")});
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        if (!m_process.waitForStarted())
            return false;
        XClient x;
        return QTest::qWaitFor([&x] { return x.managerRuns(); }, 20000);
    }

    ~WindowManager()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }

private:
    QProcess m_process;
};

/*
 * Claims the tray selection over one private connection: it creates a window, makes it the owner,
 * announces it to the root window and then asks the server who the owner is. acquire() returns
 * true only if the answer is that window. The claim lasts until release() or the destructor closes
 * the connection, so the object must outlive the need for a tray.
 */
#pragma once

#include <QByteArray>

#include <xcb/xcb.h>

// Stands in for a desktop's tray: owns the X selection "_NET_SYSTEM_TRAY_S<screen>" on a connection of
// its own and announces it, so Qt sees a system tray. Icons that ask to dock are not embedded. Letting
// go closes the connection, which ends the ownership.
class TrayOwner
{
public:
    ~TrayOwner() { release(); }

    bool acquire()
    {
        // Drops an earlier connection, so acquire() can be called again without leaking it.
        release();
        int screenNumber = 0;
        // xcb_connect returns a connection object even on failure, and that too must be
        // disconnected; it stays in m_connection for release().
        m_connection = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(m_connection))
            return false;
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
        // Screen 0 takes no step, screen 1 takes one.
        for (int i = 0; i < screenNumber && it.rem; ++i)
            xcb_screen_next(&it);
        xcb_screen_t* screen = it.data;
        m_window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        // For screen 0 the name is "_NET_SYSTEM_TRAY_S0".
        const xcb_atom_t selection = atom("_NET_SYSTEM_TRAY_S" + QByteArray::number(screenNumber));
        xcb_set_selection_owner(m_connection, m_window, selection, XCB_CURRENT_TIME);

        xcb_client_message_event_t event = {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = screen->root;
        event.type = atom("MANAGER");
        event.data.data32[0] = XCB_CURRENT_TIME;
        event.data.data32[1] = selection;
        event.data.data32[2] = m_window;
        xcb_send_event(m_connection, 0, screen->root, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&event));
        xcb_flush(m_connection);

        // Setting the owner gives no reply, so the result has to be asked for.
        xcb_get_selection_owner_reply_t* reply =
            xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, selection), nullptr);
        const bool owned = reply && reply->owner == m_window;
        free(reply);
        return owned;
    }

    void release()
    {
        if (m_connection)
            xcb_disconnect(m_connection);
        m_connection = nullptr;
    }

private:
    xcb_atom_t atom(const QByteArray& name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(name.size()), name.constData()), nullptr);
        const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return value;
    }

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_window = 0;
};

/*
 * Talks to the X server through plain xcb instead of Qt, so the window belongs to a separate
 * client; the constructor maps it and the destructor removes it over the same connection.
 */
#pragma once

#include <QRect>

#include <xcb/xcb.h>

// Another application's window over `area` of the screen, on a connection of its own to the X server;
// gone with the object.
class CoveringWindow
{
public:
    explicit CoveringWindow(const QRect& area)
    {
        m_connection = xcb_connect(nullptr, nullptr);
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_window = xcb_generate_id(m_connection);
        // Values go in the order of their mask bits, lowest first: back pixel, then
        // override-redirect as 1, which keeps the window manager from placing or decorating the
        // window.
        const uint32_t values[] = {screen->black_pixel, 1};
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, int16_t(area.x()), int16_t(area.y()),
                          uint16_t(area.width()), uint16_t(area.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(m_connection, m_window);
        // Requests sit in xcb's buffer until flushed; without this the window might not appear.
        xcb_flush(m_connection);
    }
    ~CoveringWindow()
    {
        xcb_destroy_window(m_connection, m_window);
        xcb_flush(m_connection);
        xcb_disconnect(m_connection);
    }
    CoveringWindow(const CoveringWindow&) = delete;
    CoveringWindow& operator=(const CoveringWindow&) = delete;

private:
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_window = 0;
};

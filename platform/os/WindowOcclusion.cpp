/*
 * Learns from the X server whether a window is fully obscured and passes changes on as a signal.
 * of() gives a window one WindowOcclusion child, which registers itself under the window's X id; a
 * socket notifier then wakes read(), which hands each visibility event to the watcher of that id.
 * On platforms other than xcb, or when the connection fails, no events arrive.
 */
#include "platform/os/WindowOcclusion.h"

#include <QGuiApplication>
#include <QHash>
#include <QSocketNotifier>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

// Our own connection to the X server: an event mask is kept per client, so asking for visibility events
// on our connection leaves Qt's own connection and its masks alone.
struct VisibilityEvents
{
    xcb_connection_t* connection = nullptr;
    std::unique_ptr<QSocketNotifier> notifier;
    // Keyed by X window id. The QPointer turns null when the watcher is destroyed with its window,
    // so late events for that id are dropped.
    QHash<quint32, QPointer<WindowOcclusion>> watchers;

    static VisibilityEvents& instance()
    {
        static VisibilityEvents events;
        return events;
    }

    VisibilityEvents()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return;
        connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection)) {
            // xcb_connect() returns an object even on failure, and it still has to be released.
            xcb_disconnect(connection);
            connection = nullptr;
            return;
        }
        notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection), QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(), [this] { read(); });
    }

    ~VisibilityEvents()
    {
        // The notifier goes first, because it watches the descriptor that xcb_disconnect() closes.
        notifier.reset();
        if (connection)
            xcb_disconnect(connection);
    }

    void watch(quint32 window, WindowOcclusion* watcher)
    {
        if (!connection)
            return;
        watchers.insert(window, watcher);
        const uint32_t mask = XCB_EVENT_MASK_VISIBILITY_CHANGE;
        xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &mask);
        // Requests are buffered; unflushed, this one might not reach the server and no events
        // would come.
        xcb_flush(connection);
    }

    void read()
    {
        // Drains the queue, since one wake-up may bring several events and those already read from
        // the socket would not wake the notifier again.
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            // The top bit marks events sent by another client; masking it leaves the event type.
            if ((event->response_type & 0x7f) == XCB_VISIBILITY_NOTIFY) {
                const auto* visibility = reinterpret_cast<const xcb_visibility_notify_event_t*>(event);
                if (WindowOcclusion* watcher = watchers.value(visibility->window))
                    watcher->setCovered(visibility->state == XCB_VISIBILITY_FULLY_OBSCURED);
            }
            // xcb allocates events with malloc().
            std::free(event);
        }
    }
};

} // namespace

WindowOcclusion::WindowOcclusion(QWindow* window) : QObject(window)
{
    setObjectName(QStringLiteral("windowOcclusion"));
    VisibilityEvents::instance().watch(quint32(window->winId()), this);
}

WindowOcclusion* WindowOcclusion::of(QWindow* window)
{
    if (!window)
        return nullptr;
    if (auto* existing = window->findChild<WindowOcclusion*>(QStringLiteral("windowOcclusion"), Qt::FindDirectChildrenOnly))
        return existing;
    return new WindowOcclusion(window);
}

void WindowOcclusion::setCovered(bool covered)
{
    // Going from unobscured to partly obscured is false both times and emits nothing.
    if (covered == m_covered)
        return;
    m_covered = covered;
    emit coveredChanged(covered);
}

#pragma once

#include <QMetaObject>
#include <QPointer>

#include <functional>

class QObject;
class QWindow;
class WindowOcclusion;

// Follows whether the window something is shown in is wholly covered, also across a change of that
// window (a widget shown in another top-level window, a window made again): what rests while its window
// is covered keeps one of these.
class CoverWatch
{
public:
    using Changed = std::function<void(bool covered)>;

    // `changed` runs, in `context`'s thread, on every change of the followed window's state; the
    // connection ends with `context` or with this watch.
    CoverWatch(QObject* context, Changed changed);
    ~CoverWatch();
    CoverWatch(const CoverWatch&) = delete;
    CoverWatch& operator=(const CoverWatch&) = delete;

    // Follows `window` from now on (null: none).
    void follow(QWindow* window);
    bool isCovered() const;

private:
    QObject* m_context;
    Changed m_changed;
    QPointer<WindowOcclusion> m_occlusion;
    QMetaObject::Connection m_connection;
};

#pragma once

#include <QObject>
#include <QPointer>

class QWindow;

// Whether a top-level window is wholly covered by other windows, so that its animations can rest. Only
// the X window system without a compositor says so (VisibilityNotify); elsewhere, and under a compositor,
// which draws every window off screen, a window never counts as covered. Minimised and hidden windows
// hide their widgets anyway.
class WindowOcclusion : public QObject
{
    Q_OBJECT
public:
    // The watcher of `window`, made on first use as its child; null for a null window.
    static WindowOcclusion* of(QWindow* window);

    bool isCovered() const { return m_covered; }

    // The window system's report (also used by the X event reader).
    void setCovered(bool covered);

signals:
    void coveredChanged(bool covered);

private:
    explicit WindowOcclusion(QWindow* window);

    bool m_covered = false;
};

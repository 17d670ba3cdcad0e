#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;
class QWindow;

// Runs a step once a window has been painted for the first time, after that paint has reached the
// screen: what the first screen does not show is made while the user already sees it.
class FirstPaint : public QObject
{
    Q_OBJECT
public:
    // `step` runs once, on the event loop, after `window`'s window (its native window made now if it is
    // not yet) has been exposed and painted, soon if it is on the screen already; not at all if the window
    // goes first.
    static void then(QWidget* window, std::function<void()> step);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FirstPaint(QWidget* window, std::function<void()> step);
    void watchHandleOf(QWidget* window);
    void runSoon();

    QPointer<QWindow> m_handle;
    std::function<void()> m_step;
    bool m_painted = false;
};

#pragma once

#include <QObject>
#include <QPoint>

// Reports the program's mouse activity (moves, left and right button presses and releases, wheel turns)
// with the cursor position, whatever window it happens in. It watches the program's own windows only,
// through one application-wide event filter; events are seen once each, as they reach a window.
class GlobalMouseEvent : public QObject
{
    Q_OBJECT
public:
    static GlobalMouseEvent* instance();

    // Installs the filter unless it is installed; true when it is installed.
    bool installMouseHook();
    // Removes the filter; true also when none was installed.
    bool uninstallMouseHook();
    bool isHookInstalled() const { return m_installed; }

signals:
    // type: QEvent::MouseMove, MouseButtonPress, MouseButtonRelease or Wheel.
    void mouseEvent(int type, QPoint pos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    GlobalMouseEvent() = default;

    bool m_installed = false;
};

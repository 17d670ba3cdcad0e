#pragma once

#include "Tools/widgets/QBkgPushButton.h"

#include <QElapsedTimer>

// An image button that also drags its window: presses and moves go on to the parent, and only a
// release within 200 ms of the press counts as a click.
class MovePushButton : public QBkgPushButton
{
    Q_OBJECT
public:
    static constexpr int ClickMs = 200;

    explicit MovePushButton(QWidget* parent = nullptr);

    // Whether a press held this long is a click.
    static bool isClick(qint64 heldMs) { return heldMs <= ClickMs; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QElapsedTimer m_pressTime;
};

/*
 * Settles at press time whether a horizontal drag may go on; moves then reach QSlider only while
 * m_dragBlocked is false.
 */
#include "Tools/widgets/Slider.h"

#include <QMouseEvent>

namespace {
constexpr int kHandleZone = 40;
}

Slider::Slider(QWidget* parent) : QSlider(parent) {}

bool Slider::blocksDrag(int x, int width)
{
    // Width cancels out: at width 200, x = 40 passes (0.2 > 0.2 is false) and x = 41 is blocked.
    return width > 0 && double(x) / width > double(kHandleZone) / width;
}

int Slider::verticalValueAt(int y, int height, int minimum, int maximum)
{
    if (height <= 0)
        return minimum;
    // With height 100 and range 0 to 200, y = 25 gives 0.75 × 200 = 150.
    return minimum + int((1.0 - double(y) / height) * (maximum - minimum));
}

void Slider::mousePressEvent(QMouseEvent* event)
{
    QSlider::mousePressEvent(event);
    if (orientation() == Qt::Horizontal) {
        m_dragBlocked = blocksDrag(event->pos().x(), width());
        if (m_dragBlocked)
            setSliderPosition(0);
    } else {
        setValue(verticalValueAt(event->pos().y(), height(), minimum(), maximum()));
    }
}

void Slider::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragBlocked)
        QSlider::mouseMoveEvent(event);
}

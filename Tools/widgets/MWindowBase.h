#pragma once

#include "Tools/widgets/DpiTracker.h"

#include <QMouseEvent>

// What the three window bases add to DpiTracker: dragging with the left button (optionally only inside
// a band at the top), window-kind presets, rounded corners on all four sides and an integer tag.
template <class T>
class MWindowBase : public DpiTracker<T>
{
public:
    explicit MWindowBase(QWidget* parent = nullptr) : DpiTracker<T>(parent) {}

    // With `dragBandHeight` 0 the whole window drags, otherwise only presses at most that far from the top.
    void setMovable(bool movable, int dragBandHeight = 0)
    {
        m_movable = movable;
        m_dragBandHeight = dragBandHeight;
    }

    // 2: a native window with title bar, system menu and close button only; 4: a frameless popup
    // without drop shadow. Other kinds change nothing.
    void setWindowKind(int kind)
    {
        if (kind == 2)
            this->setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        else if (kind == 4)
            this->setWindowFlags(Qt::FramelessWindowHint | Qt::Popup | Qt::NoDropShadowWindowHint);
    }

    using DpiTracker<T>::setCornerRadius;
    void setCornerRadius(int radius) { DpiTracker<T>::setCornerRadius(radius, 1); }

    // Lifts the fixed size; the design size stays.
    void clearFixedSize()
    {
        this->setMinimumSize(0, 0);
        this->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }

    void setKindCode(int code) { m_kindCode = code; }
    int kindCode() const { return m_kindCode; }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (m_movable && event->button() == Qt::LeftButton) {
            if (m_dragBandHeight != 0 && event->pos().y() > m_dragBandHeight)
                m_dragOffset = QPoint();
            else
                m_dragOffset = event->globalPos() - this->frameGeometry().topLeft();
        }
        T::mousePressEvent(event);
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!m_dragOffset.isNull() && m_movable)
            this->move(event->globalPos() - m_dragOffset);
        T::mouseMoveEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            m_dragOffset = QPoint();
        T::mouseReleaseEvent(event);
    }

private:
    QPoint m_dragOffset;
    bool m_movable = false;
    int m_dragBandHeight = 0;
    int m_kindCode = 0;
};

/*
 * Turns hover and button events of one filtered widget into moving and resizing it. Resize events
 * lay out the eight bands; a press is tested against them and records its position, the geometry
 * and either one band or the move flag. hoverMove applies the drag from that record until the
 * release clears the flags. Positions are in widget coordinates, so moving the widget shifts them
 * too.
 */
#include "Tools/widgets/FramelessWidget.h"

#include <QHoverEvent>
#include <QMouseEvent>
#include <QWidget>

FramelessWidget::FramelessWidget(QObject* parent) : QObject(parent)
{
    if (parent && parent->isWidgetType())
        setWidget(static_cast<QWidget*>(parent));
}

void FramelessWidget::setWidget(QWidget* widget)
{
    if (m_widget || !widget)
        return;
    m_widget = widget;
    widget->setMouseTracking(true);
    widget->setAttribute(Qt::WA_Hover, true);
    widget->installEventFilter(this);
}

void FramelessWidget::updateAreas()
{
    const int w = m_widget->width();
    const int h = m_widget->height();
    const int p = m_padding;
    // The side bands stop short of the corners, so a corner hit is not taken for a side: 100x80
    // with padding 8 gives Left 8x64 at (0, 8) and TopLeft 8x8 at (0, 0).
    m_areas[Left] = QRect(0, p, p, h - 2 * p);
    m_areas[Right] = QRect(w - p, p, p, h - 2 * p);
    m_areas[Top] = QRect(p, 0, w - 2 * p, p);
    m_areas[Bottom] = QRect(p, h - p, w - 2 * p, p);
    m_areas[TopLeft] = QRect(0, 0, p, p);
    m_areas[TopRight] = QRect(w - p, 0, p, p);
    m_areas[BottomLeft] = QRect(0, h - p, p, p);
    m_areas[BottomRight] = QRect(w - p, h - p, p, p);
}

void FramelessWidget::hoverMove(const QPoint& pos)
{
    if (m_resizeEnabled) {
        Qt::CursorShape shape = Qt::ArrowCursor;
        if (m_areas[Left].contains(pos) || m_areas[Right].contains(pos))
            shape = Qt::SizeHorCursor;
        else if (m_areas[Top].contains(pos) || m_areas[Bottom].contains(pos))
            shape = Qt::SizeVerCursor;
        else if (m_areas[TopLeft].contains(pos) || m_areas[BottomRight].contains(pos))
            shape = Qt::SizeFDiagCursor;
        else if (m_areas[TopRight].contains(pos) || m_areas[BottomLeft].contains(pos))
            shape = Qt::SizeBDiagCursor;
        m_widget->setCursor(shape);
    }

    const int dx = pos.x() - m_pressPos.x();
    const int dy = pos.y() - m_pressPos.y();
    if (m_moveEnabled && m_pressedForMove) {
        // The move brings the pointer back to m_pressPos in widget coordinates, so dx and dy are
        // the step since the last move and m_pressPos must stay unchanged.
        m_widget->move(m_widget->x() + dx, m_widget->y() + dy);
        return;
    }
    if (!m_resizeEnabled)
        return;
    // Right and bottom edges grow from the geometry at the press (their pointer position does not move
    // with the window); left and top edges move the window's edge, which brings the pointer back to the
    // press position, so their offsets add up step by step.
    QRect r = m_widget->geometry();
    const bool left = m_pressedAreas[Left] || m_pressedAreas[TopLeft] || m_pressedAreas[BottomLeft];
    const bool right = m_pressedAreas[Right] || m_pressedAreas[TopRight] || m_pressedAreas[BottomRight];
    const bool top = m_pressedAreas[Top] || m_pressedAreas[TopLeft] || m_pressedAreas[TopRight];
    const bool bottom = m_pressedAreas[Bottom] || m_pressedAreas[BottomLeft] || m_pressedAreas[BottomRight];
    if (!left && !right && !top && !bottom)
        return;
    // setLeft keeps the right edge, so a positive dx narrows the window. At width 300 and minimum
    // 200, dx 30 leaves 270 and is applied; dx 120 would leave 180, so the edge stays put.
    if (left && r.width() - dx >= m_widget->minimumWidth())
        r.setLeft(r.left() + dx);
    // Here dx is the whole distance since the press: a width of 300 then and dx 20 now give 320,
    // however many moves came between.
    if (right)
        r.setWidth(qMax(m_widget->minimumWidth(), m_pressGeometry.width() + dx));
    if (top && r.height() - dy >= m_widget->minimumHeight())
        r.setTop(r.top() + dy);
    if (bottom)
        r.setHeight(qMax(m_widget->minimumHeight(), m_pressGeometry.height() + dy));
    m_widget->setGeometry(r);
}

bool FramelessWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_widget || watched != m_widget || event->type() == QEvent::WindowStateChange)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Resize:
        updateAreas();
        break;
    case QEvent::MouseButtonPress: {
        const QPoint pos = static_cast<QMouseEvent*>(event)->pos();
        m_pressPos = pos;
        m_pressGeometry = m_widget->geometry();
        bool inArea = false;
        // The search ends at the first band hit, so one press marks one band.
        for (int i = 0; i < AreaCount && !inArea; ++i) {
            if (m_areas[i].contains(pos)) {
                m_pressedAreas[i] = true;
                inArea = true;
            }
        }
        if (!inArea)
            m_pressedForMove = true;
        break;
    }
    case QEvent::HoverMove:
        hoverMove(static_cast<QHoverEvent*>(event)->pos());
        break;
    case QEvent::MouseButtonRelease:
        m_widget->setCursor(Qt::ArrowCursor);
        m_pressedForMove = false;
        m_pressedAreas.fill(false);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

/*
 * Keeps the logical state in m_checked and lets a timer move the thumb centre m_x towards the
 * matching end, one pixel per tick. Both a click and setToggled change the state at once and then
 * start the timer; only the click emits toggled. Each tick reads m_checked again, so a change in
 * mid-slide simply reverses the direction. Painting depends on m_x, m_checked and the enabled
 * state.
 */
#include "Tools/widgets/SwitchControl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

SwitchControl::SwitchControl(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    connect(&m_timer, &QTimer::timeout, this, &SwitchControl::onTimeout);
}

void SwitchControl::setToggled(bool checked)
{
    m_checked = checked;
    m_timer.start(10);
}

void SwitchControl::setBackgroundColor(const QColor& colour) { m_background = colour; }

void SwitchControl::setCheckedColor(const QColor& colour) { m_checkedColor = colour; }

void SwitchControl::setDisabledColor(const QColor& colour) { m_disabledColor = colour; }

QSize SwitchControl::designSize() const { return QSize(2 * (m_height + m_margin), m_height + 2 * m_margin); }

void SwitchControl::onTimeout()
{
    // At the design size of 38 × 22 the centre runs from 8 (m_height / 2) to 22 (38 - 16), which
    // takes 14 ticks.
    if (m_checked) {
        m_x += 1;
        if (m_x >= width() - m_height)
            m_timer.stop();
    } else {
        m_x -= 1;
        if (m_x <= m_height / 2)
            m_timer.stop();
    }
    update();
}

void SwitchControl::mousePressEvent(QMouseEvent* event)
{
    // Accepting the left press makes this widget the receiver of the matching release, where the
    // toggle happens.
    if (isEnabled() && (event->buttons() & Qt::LeftButton))
        event->accept();
    else
        event->ignore();
}

void SwitchControl::mouseReleaseEvent(QMouseEvent* event)
{
    if (!isEnabled() || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    m_checked = !m_checked;
    // Slots run before the slide starts and already see the new state; if one calls setToggled,
    // the timer follows that value.
    emit toggled(m_checked);
    m_timer.start(2);
}

void SwitchControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.setRenderHint(QPainter::Antialiasing);

    QColor track;
    QColor thumb;
    qreal opacity = 1.0;
    // Disabled is tested first, so a disabled switch looks the same whether it is on or off.
    if (!isEnabled()) {
        track = m_background;
        thumb = m_disabledColor;
        opacity = 0.26;
    } else if (m_checked) {
        track = m_checkedColor;
        thumb = m_checkedThumbColor;
    } else {
        track = m_background;
        thumb = m_thumbColor;
    }

    QPainterPath trackPath;
    // At 38 × 22 the margins leave a 32 × 16 track, whose radius of 8 makes the ends half circles.
    trackPath.addRoundedRect(QRectF(rect()).adjusted(m_margin, m_margin, -m_margin, -m_margin), m_radius, m_radius);
    painter.setBrush(track);
    painter.drawPath(trackPath);

    const QRectF thumbRect(m_x - m_height / 2, m_y - m_height / 2, height(), height());
    if (isEnabled() && !m_checked) {
        // Soft rings around the resting place of the thumb at the left end.
        painter.setBrush(Qt::NoBrush);
        for (int ring = 1; ring <= 4; ++ring) {
            painter.setPen(QPen(QColor(198, 213, 238, 127), 1));
            painter.drawEllipse(thumbRect.adjusted(-ring * 0.25, -ring * 0.25, ring * 0.25, ring * 0.25));
        }
        painter.setPen(Qt::NoPen);
    }
    // Set after the track is drawn, so the 0.26 of the disabled state fades the thumb alone.
    painter.setOpacity(opacity);
    painter.setBrush(thumb);
    painter.drawEllipse(thumbRect);
}

void SwitchControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_x = m_height / 2;
    m_y = m_height / 2;
}

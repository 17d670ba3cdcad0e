/*
 * Paints a rounded black bubble around a label and adds a triangular arrow on the chosen side. The
 * label's geometry, the arrow's offset and its size drive both the painting and the window
 * placement, so paintEvent and windowPosForTip must keep the same arithmetic. Set the text,
 * direction and arrow measures before calling moveArrowTo, which reads them once and does not
 * follow later changes.
 */
#include "Tools/widgets/ArrowWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

ArrowWidget::ArrowWidget(QWidget* parent) : QWidget(parent)
{
    setWindowFlags(Qt::ToolTip);
    // Leaves everything outside the painted path see-through, so the window's rectangle does not
    // show around the arrow.
    setAttribute(Qt::WA_TranslucentBackground, true);
    auto* layout = new QHBoxLayout(this);
    m_label = new QLabel(this);
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignTop);
    m_label->setStyleSheet(QStringLiteral("padding: 16px 16px 16px 16px;font-size:14px;color:rgba(255,255,255,1);"));
    layout->addWidget(m_label);
}

void ArrowWidget::setArrowOffset(int offset)
{
    m_offset = offset;
    update();
}

void ArrowWidget::setArrowSize(int width, int height)
{
    m_arrowWidth = width;
    m_arrowHeight = height;
}

void ArrowWidget::setText(const QString& text)
{
    m_label->setText(text);
    adjustSize();
}

void ArrowWidget::setTextStyleSheet(const QString& styleSheet) { m_label->setStyleSheet(styleSheet); }

void ArrowWidget::setDirection(int direction) { m_direction = direction; }

QString ArrowWidget::text() const { return m_label->text(); }

void ArrowWidget::setTextMaximumWidth(int width) { m_label->setMaximumWidth(width); }

// Subtracts the tip's position inside the window from the wanted position. With Top, tip (500,
// 300), a label at (11, 11), offset 50 and a 20 x 10 arrow, the window goes to (500 - 50 - 10 -
// 11, 300 + 10 - 11) = (429, 299); paintEvent draws the tip at (71, 1) inside it, which is (500,
// 300) again.
QPoint ArrowWidget::windowPosForTip(QPoint tip, const QRect& l, int direction, int o, int w, int h)
{
    const int x = tip.x();
    const int y = tip.y();
    switch (direction) {
    case Left:
        return QPoint(x + h - l.x(), y - (o + w / 2) - l.y());
    case Right:
        return QPoint(x - h - l.width() - l.x(), y - (w / 2 + o) - l.y());
    case Top:
        return QPoint(x - o - w / 2 - l.x(), y + h - l.y());
    // Any value other than Left, Right or Top is treated as Bottom, here and in paintEvent.
    default:
        return QPoint(x - o - w / 2 - l.x(), y - (h + l.height() + l.y()));
    }
}

void ArrowWidget::moveArrowTo(int x, int y)
{
    move(windowPosForTip(QPoint(x, y), m_label->geometry(), m_direction, m_offset, m_arrowWidth, m_arrowHeight));
}

// Accepting the press stops it from travelling on to the parent widget.
void ArrowWidget::mousePressEvent(QMouseEvent* event) { event->accept(); }

void ArrowWidget::paintEvent(QPaintEvent*)
{
    const QRect l = m_label->geometry();
    const int o = m_offset;
    const int w = m_arrowWidth;
    const int h = m_arrowHeight;
    QPolygon arrow;
    switch (m_direction) {
    case Left:
        arrow << QPoint(l.x(), l.y() + o) << QPoint(l.x() - h, l.y() + o + w / 2) << QPoint(l.x(), l.y() + o + w);
        break;
    case Right: {
        const int x = l.x() + l.width();
        arrow << QPoint(x, l.y() + o) << QPoint(x + h, l.y() + o + w / 2) << QPoint(x, l.y() + o + w);
        break;
    }
    case Top: {
        const int x = l.x() + o;
        arrow << QPoint(x, l.y()) << QPoint(x + w, l.y()) << QPoint(x + w / 2, l.y() - h);
        break;
    }
    default: {
        const int x = l.x() + o;
        const int y = l.y() + l.height();
        arrow << QPoint(x, y) << QPoint(x + w / 2, y + h) << QPoint(x + w, y);
        break;
    }
    }
    QPainterPath path;
    // With a corner radius of 10, an arrow offset below 10 would start the arrow's base on the
    // curved corner instead of the straight edge.
    path.addRoundedRect(l, 10, 10);
    path.addPolygon(arrow);
    // Under the default odd-even rule, any area covered by both the bubble and the arrow would
    // stay unpainted.
    path.setFillRule(Qt::WindingFill);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPath(path);
}

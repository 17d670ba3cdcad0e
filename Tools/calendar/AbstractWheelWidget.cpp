#include "Tools/calendar/AbstractWheelWidget.h"

#include "QsLog/Logger.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollEvent>
#include <QScrollPrepareEvent>
#include <QScroller>
#include <QWheelEvent>

namespace {
// Small wheel deltas of every wheel in the program count together.
int g_fineWheelCounter = 0;
constexpr int FineWheelCounterLimit = 10000000;
constexpr int NotchDelta = 120;
}

AbstractWheelWidget::AbstractWheelWidget(bool touch, QWidget* parent) : QWidget(parent)
{
    QScroller::grabGesture(this, touch ? QScroller::TouchGesture : QScroller::LeftMouseButtonGesture);
    setMouseTracking(true);
}

void AbstractWheelWidget::setCurrentIndex(int index)
{
    if (index < 0 || index >= entryCount())
        return;
    m_currentIndex = index;
    m_itemOffset = 0;
    update();
}

void AbstractWheelWidget::scrollTo(int index)
{
    QScroller::scroller(this)->scrollTo(QPointF(0, ScrollOrigin + index * entryHeight()), ScrollToDurationMs);
}

int AbstractWheelWidget::indexAt(int y) const
{
    const int h = entryHeight();
    if (h <= 0)
        return m_currentIndex;
    int index = m_currentIndex + y / h;
    if (index >= entryCount())
        index -= entryCount();
    return index;
}

bool AbstractWheelWidget::event(QEvent* event)
{
    // Events arrive during construction too (the scroller's ChildAdded): the item virtuals are called only
    // for the events below.
    switch (event->type()) {
    case QEvent::ScrollPrepare: {
        const int h = entryHeight();
        auto* prepare = static_cast<QScrollPrepareEvent*>(event);
        QScroller::scroller(this)->setSnapPositionsY(ScrollOrigin, h);
        prepare->setViewportSize(size());
        prepare->setContentPosRange(QRectF(0, 0, 0, ScrollRange));
        prepare->setContentPos(QPointF(0, h * m_currentIndex + ScrollOrigin + m_itemOffset));
        emit indexChanged(m_currentIndex);
        prepare->accept();
        return true;
    }
    case QEvent::Scroll: {
        const int h = entryHeight();
        auto* scroll = static_cast<QScrollEvent*>(event);
        const int d = static_cast<int>(scroll->contentPos().y() - ScrollOrigin);
        const int n = entryCount();
        if (n > 0 && h > 0) {
            m_currentIndex = (d / h) % n;
            m_itemOffset = d % h;
            if (m_itemOffset < 0) {
                m_itemOffset += h;
                --m_currentIndex;
            }
            if (m_currentIndex < 0)
                m_currentIndex += n;
        }
        update();
        emit indexChanged(m_currentIndex);
        scroll->accept();
        return true;
    }
    case QEvent::Wheel:
        return handleWheel(static_cast<QWheelEvent*>(event));
    default:
        return QWidget::event(event);
    }
}

bool AbstractWheelWidget::handleWheel(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    event->accept();
    if (delta != NotchDelta && delta != -NotchDelta) {
        if (++g_fineWheelCounter > FineWheelCounterLimit)
            g_fineWheelCounter = 0;
        if (g_fineWheelCounter % FineWheelDivider != 0)
            return true;
    }
    APP_LOG(LOG_DEBUG, QStringLiteral("delta:%1").arg(delta));
    const int n = entryCount();
    if (n > 0) {
        if (delta > 0)
            m_currentIndex = m_currentIndex == 0 ? n - 1 : m_currentIndex - 1;
        else
            m_currentIndex = m_currentIndex >= n - 1 ? 0 : m_currentIndex + 1;
    }
    update();
    emit indexChanged(m_currentIndex);
    return true;
}

void AbstractWheelWidget::mousePressEvent(QMouseEvent* event)
{
    setCurrentIndex(indexAt(event->pos().y()));
    emit indexChanged(currentIndex());
}

void AbstractWheelWidget::mouseMoveEvent(QMouseEvent* event)
{
    const int index = indexAt(event->pos().y());
    if (index != m_hoverIndex) {
        m_hoverIndex = index;
        update();
    }
}

void AbstractWheelWidget::enterEvent(QEvent*) { update(); }

void AbstractWheelWidget::leaveEvent(QEvent*)
{
    m_hoverIndex = -1;
    update();
}

void AbstractWheelWidget::paintEvent(QPaintEvent*)
{
    const int h = entryHeight();
    const int n = entryCount();
    if (n == 0 || h <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    m_itemOffset %= h;
    const int rows = height() / h + 1;
    for (int i = 0; i <= rows; ++i) {
        int index = m_currentIndex + i;
        while (index >= n)
            index -= n;
        while (index < 0)
            index += n;
        drawEntry(&painter, index, QRect(LeftMargin, i * h - m_itemOffset, width() - LeftMargin, h));
    }
}

#include "Tools/widgets/ScrollLabel.h"

#include "Tools/widgets/FrameClock.h"


#include <QPaintEvent>
#include <QPainter>
#include <QTextDocument>
#include <QTimerEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>

ScrollLabel::ScrollLabel(QWidget* parent) : QLabel(parent) {}

ScrollLabel::~ScrollLabel() { stopScrollTimer(); }

bool ScrollLabel::setText(const QString& text)
{
    m_rawText = text;
    QString t = text;
    t.remove(QStringLiteral("\r\n"));
    t.remove(QLatin1Char('\r'));
    t.remove(QLatin1Char('\n'));
    if (t == m_shownText)
        return false;
    m_scrolling = !Qt::mightBeRichText(t);
    QLabel::setText(t);
    m_shownText = t;
    updateScrolling();
    return true;
}

void ScrollLabel::setPixmap(const QPixmap& pixmap)
{
    m_scrolling = false;
    forgetBackground();
    QLabel::setPixmap(pixmap);
}

void ScrollLabel::setspeed(int step, int interval)
{
    m_step = step;
    m_interval = interval;
    updateScrolling();
}

void ScrollLabel::updateScrolling()
{
    forgetBackground();
    m_textWidth = fontMetrics().horizontalAdvance(QLabel::text());
    if (m_scrolling) {
        m_offset = 0;
        m_separator = QStringLiteral(" ");
        m_separatorWidth = fontMetrics().horizontalAdvance(m_separator);
        stopScrollTimer();
        startScrollTimer();
    } else {
        m_scrolling = false;
        stopScrollTimer();
    }
}

int ScrollLabel::timerId() const { return m_ticking ? FrameClock::instance()->id() : -1; }

void ScrollLabel::startScrollTimer()
{
    // A hidden or covered label needs no ticks; showing or uncovering it starts them.
    if (!m_ticking && m_scrolling && isVisible() && !m_cover.isCovered()) {
        FrameClock::instance()->join(this, m_interval);
        m_ticking = true;
    }
}

void ScrollLabel::stopScrollTimer()
{
    if (m_ticking) {
        FrameClock::instance()->leave(this);
        m_ticking = false;
    }
}

void ScrollLabel::timerEvent(QTimerEvent* event)
{
    if (!m_ticking || event->timerId() != timerId() || !isVisible()) {
        QLabel::timerEvent(event);
        return;
    }
    const int before = m_offset;
    m_offset += m_step;
    if (m_offset + 20 > m_textWidth + m_separatorWidth)
        m_offset = 1 - width();
    const int moved = m_offset - before;
    // The label draws what lies behind it itself (read once), so a step no longer repaints the widgets
    // under it; and when that background is the same in every column, the pixels already shown are
    // moved and only the strip they uncover is drawn.
    readBackground();
    if (m_backgroundPlain && moved > 0 && moved < width()) {
        scroll(-moved, 0);
        // Drawn in this wake-up: update() would post a second pass through the event loop for every tick.
        repaint(width() - moved, 0, moved, height());
        return;
    }
    // Over a background drawn again, only the pixels the text covered or covers now change: a short
    // text's span, and only the rows its glyphs touch.
    repaint(m_background.isNull() ? rect() : movedArea(before));
}

QRect ScrollLabel::movedArea(int before)
{
    const QPixmap& image = scrollImage();
    if (image.isNull() || m_inkHeight <= 0)
        return rect();
    const int span = qRound(image.width() / image.devicePixelRatio());
    const QRect was(-before, m_inkTop, span, m_inkHeight);
    const QRect now(-m_offset, m_inkTop, span, m_inkHeight);
    return (was | now) & rect();
}

void ScrollLabel::readBackground()
{
    const qreal ratio = devicePixelRatioF();
    if (m_backgroundRead)
        return;
    m_backgroundRead = true;
    // What lies behind the label, drawn by the widgets under it while the label draws nothing.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    m_drawingBehind = true;
    const QRect area(mapTo(window(), QPoint(0, 0)), size());
    QImage behind = window()->grab(area).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    m_drawingBehind = false;
    if (behind.isNull() || behind.size() != size() * ratio)
        return;
    bool opaque = true;
    bool plain = true;
    for (int y = 0; opaque && y < behind.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(behind.constScanLine(y));
        opaque = std::all_of(line, line + behind.width(), [](QRgb p) { return qAlpha(p) == 255; });
        plain = plain && std::all_of(line, line + behind.width(), [&](QRgb p) { return p == line[0]; });
    }
    // A window that shows through where the label is cannot be drawn by the label alone.
    if (!opaque)
        return;
    behind.setDevicePixelRatio(ratio);
    m_background = behind;
    m_backgroundPlain = plain;
    // Qt moves an opaque widget's pixels itself and leaves the widgets under it alone.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
}

void ScrollLabel::mousePressEvent(QMouseEvent* event)
{
    emit onClicked();
    QLabel::mousePressEvent(event);
}

void ScrollLabel::paintEvent(QPaintEvent* event)
{
    if (!m_scrolling) {
        QLabel::paintEvent(event);
        return;
    }
    if (m_drawingBehind)
        return;
    QPainter painter(this);
    if (!m_background.isNull())
        painter.drawImage(event->rect(), m_background, QRectF(QPointF(event->rect().topLeft()) * m_background.devicePixelRatio(),
                                                              QSizeF(event->rect().size()) * m_background.devicePixelRatio()));
    const QPixmap& image = scrollImage();
    if (!image.isNull()) {
        painter.drawPixmap(-m_offset, 0, image);
        return;
    }
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    QRect area = rect();
    area.setLeft(-m_offset);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, m_separator + QLabel::text());
}

const QPixmap& ScrollLabel::scrollImage()
{
    const QString text = m_separator + QLabel::text();
    const QColor colour = palette().color(foregroundRole());
    const qreal ratio = devicePixelRatioF();
    if (m_imageText == text && m_imageFont == font() && m_imageColour == colour && m_imageHeight == height()
        && qFuzzyCompare(m_imageRatio, ratio))
        return m_image;
    m_imageText = text;
    m_imageFont = font();
    m_imageColour = colour;
    m_imageHeight = height();
    m_imageRatio = ratio;
    m_image = QPixmap();
    m_inkTop = 0;
    m_inkHeight = 0;
    // Room for glyphs that reach past their advance; a text too long for one picture is drawn directly.
    const QFontMetrics metrics(font());
    const int width = metrics.horizontalAdvance(text) + metrics.height();
    const int limit = 16384;
    if (height() <= 0 || width * ratio > limit || height() * ratio > limit)
        return m_image;
    m_image = QPixmap(QSize(width, height()) * ratio);
    m_image.setDevicePixelRatio(ratio);
    m_image.fill(Qt::transparent);
    {
        QPainter painter(&m_image);
        painter.setFont(font());
        painter.setPen(colour);
        painter.drawText(QRect(0, 0, width, height()), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    // The rows the glyphs touch, read once from the picture: a step repaints those rows only.
    const QImage ink = m_image.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int first = -1;
    int last = -1;
    for (int y = 0; y < ink.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(ink.constScanLine(y));
        if (std::any_of(line, line + ink.width(), [](QRgb p) { return qAlpha(p) != 0; })) {
            if (first < 0)
                first = y;
            last = y;
        }
    }
    if (first >= 0) {
        m_inkTop = int(std::floor(first / ratio));
        m_inkHeight = int(std::ceil((last + 1) / ratio)) - m_inkTop;
    }
    return m_image;
}

void ScrollLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    forgetBackground();
    updateScrolling();
}

void ScrollLabel::moveEvent(QMoveEvent* event)
{
    QLabel::moveEvent(event);
    forgetBackground();
}

void ScrollLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    forgetBackground();
}

void ScrollLabel::forgetBackground()
{
    // Read again at the next step; until then the label shows through as any label does.
    m_background = QImage();
    m_backgroundRead = false;
    m_backgroundPlain = false;
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void ScrollLabel::showEvent(QShowEvent* event)
{
    QLabel::showEvent(event);
    m_cover.follow(window()->windowHandle());
    startScrollTimer();
}


void ScrollLabel::hideEvent(QHideEvent* event)
{
    QLabel::hideEvent(event);
    stopScrollTimer();
}

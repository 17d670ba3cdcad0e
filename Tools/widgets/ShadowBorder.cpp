/*
 * Cuts a bordered image into corners and edge strips and rebuilds the border at other sizes.
 * split() has to succeed before paint() draws anything, since a positive m_width marks the slices
 * as ready. paint() places the corners unscaled, repeats the strips between them through tiles()
 * and fills what remains inside.
 */
#include "Tools/widgets/ShadowBorder.h"

#include <QPainter>

namespace {
const int kEdgeLength = 10;
}

bool ShadowBorder::split(const QPixmap& image, int s)
{
    if (image.isNull() || s <= 0)
        return false;
    const int w = image.width();
    const int h = image.height();
    m_slices[TopLeft] = image.copy(0, 0, s, s);
    m_slices[TopRight] = image.copy(w - s, 0, s, s);
    m_slices[BottomLeft] = image.copy(0, h - s, s, s);
    m_slices[BottomRight] = image.copy(w - s, h - s, s, s);
    // The strips start at s, just past the corner, so they hold none of its curve.
    m_slices[Top] = image.copy(s, 0, kEdgeLength, s);
    m_slices[Bottom] = image.copy(s, h - s, kEdgeLength, s);
    m_slices[Left] = image.copy(0, s, s, kEdgeLength);
    m_slices[Right] = image.copy(w - s, s, s, kEdgeLength);
    m_width = s;
    return true;
}

QVector<ShadowBorder::Tile> ShadowBorder::tiles(QSize sliceSize, const QRect& area, Qt::Orientation orientation)
{
    QVector<Tile> out;
    if (orientation == Qt::Horizontal) {
        const int step = sliceSize.width();
        // A null pixmap has width 0, and with such a step the loop would never advance.
        if (step <= 0)
            return out;
        for (int x = area.left(); x < area.right(); x += step) {
            // QRect::right() is left + width - 1, hence the + 1. An area from x = 5 that is 25
            // wide has right() 29; with a step of 10 the tiles start at 5, 15 and 25, and the last
            // is 29 - 25 + 1 = 5 wide.
            const int len = qMin(step, area.right() - x + 1);
            out.append({QRect(0, 0, len, sliceSize.height()), QRect(x, area.top(), len, area.height())});
        }
    } else {
        const int step = sliceSize.height();
        if (step <= 0)
            return out;
        for (int y = area.top(); y < area.bottom(); y += step) {
            const int len = qMin(step, area.bottom() - y + 1);
            out.append({QRect(0, 0, sliceSize.width(), len), QRect(area.left(), y, area.width(), len)});
        }
    }
    return out;
}

void ShadowBorder::paintTiled(QPainter& painter, Slice slice, const QRect& area, Qt::Orientation orientation) const
{
    const QPixmap& pixmap = m_slices[slice];
    for (const Tile& tile : tiles(pixmap.size(), area, orientation))
        painter.drawPixmap(tile.target, pixmap, tile.source);
}

void ShadowBorder::paint(QPainter& painter, QSize size, const QBrush& fill) const
{
    if (!isValid())
        return;
    const int s = m_width;
    const int W = size.width();
    const int H = size.height();
    painter.drawPixmap(0, 0, m_slices[TopLeft]);
    painter.drawPixmap(W - s, 0, m_slices[TopRight]);
    painter.drawPixmap(0, H - s, m_slices[BottomLeft]);
    painter.drawPixmap(W - s, H - s, m_slices[BottomRight]);
    // At 2 * s or less the corners already meet or overlap and leave no gap. With s = 10 and W =
    // 100 the strip starts at 10 and is 80 wide.
    if (2 * s < W) {
        paintTiled(painter, Top, QRect(s, 0, W - 2 * s, s), Qt::Horizontal);
        paintTiled(painter, Bottom, QRect(s, H - s, W - 2 * s, s), Qt::Horizontal);
    }
    if (2 * s < H) {
        paintTiled(painter, Left, QRect(0, s, s, H - 2 * s), Qt::Vertical);
        paintTiled(painter, Right, QRect(W - s, s, s, H - 2 * s), Qt::Vertical);
    }
    if (2 * s < W && 2 * s < H)
        painter.fillRect(QRect(s, s, W - 2 * s, H - 2 * s), fill);
}

#pragma once

#include <QBrush>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QVector>

class QPainter;

// A painted shadow border cut once from one image: four corners and four 10-pixel edge strips.
class ShadowBorder
{
public:
    enum Slice { TopLeft, TopRight, BottomLeft, BottomRight, Top, Bottom, Left, Right, SliceCount };

    // One draw of a tiled edge: `source` within the slice, `target` in the window.
    struct Tile
    {
        QRect source;
        QRect target;
    };

    // Cuts `image` with a border width of `width`. False (and nothing changes) for a null image.
    bool split(const QPixmap& image, int width);
    bool isValid() const { return m_width > 0; }
    int width() const { return m_width; }
    const QPixmap& slice(Slice p) const { return m_slices[p]; }

    // Paints the border around a window of `size` and fills the inside with `fill`.
    void paint(QPainter& painter, QSize size, const QBrush& fill) const;

    // Tiles a slice of `sliceSize` over `area`, left to right (horizontal) or top to bottom; a last
    // slice that does not fit is cut, never scaled.
    static QVector<Tile> tiles(QSize sliceSize, const QRect& area, Qt::Orientation orientation);

private:
    void paintTiled(QPainter& painter, Slice slice, const QRect& area, Qt::Orientation orientation) const;

    int m_width = 0;
    QPixmap m_slices[SliceCount];
};

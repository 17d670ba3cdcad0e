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
    enum Piece { TopLeft, TopRight, BottomLeft, BottomRight, Top, Bottom, Left, Right, PieceCount };

    // One draw of a tiled edge: `source` within the piece, `target` in the window.
    struct Tile
    {
        QRect source;
        QRect target;
    };

    // Cuts `image` with a border width of `width`. False (and nothing changes) for a null image.
    bool split(const QPixmap& image, int width);
    bool isValid() const { return m_width > 0; }
    int width() const { return m_width; }
    const QPixmap& piece(Piece p) const { return m_pieces[p]; }

    // Paints the border around a window of `size` and fills the inside with `fill`.
    void paint(QPainter& painter, QSize size, const QBrush& fill) const;

    // Tiles a piece of `pieceSize` over `area`, left to right (horizontal) or top to bottom; a last
    // piece that does not fit is cut, never scaled.
    static QVector<Tile> tiles(QSize pieceSize, const QRect& area, Qt::Orientation orientation);

private:
    void paintTiled(QPainter& painter, Piece piece, const QRect& area, Qt::Orientation orientation) const;

    int m_width = 0;
    QPixmap m_pieces[PieceCount];
};

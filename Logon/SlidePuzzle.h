#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QVector>

// The images of one local slide puzzle: the picture with a black hexagonal hole, and the 50×50 piece cut
// from the same place, transparent outside the hexagon and at pure-black pixels.
class SlidePuzzle
{
public:
    static constexpr int kBox = 50;   // the hexagon's bounding box, in image pixels

    // Draws the top-left corner of the hexagon's box for a picture of `size`: x in [w/2, w-51], y in [1, h-51].
    static QPoint drawTarget(const QSize& size);
    // The six corners of the regular hexagon (side 25, corners left and right) in the box at `target`.
    static QVector<QPoint> hexagonAt(const QPoint& target);

    // Decodes `encoded` (any picture OpenCV reads), scales it to `size` and cuts the hexagon at `target`,
    // in the puzzle module, loaded with the first puzzle. Null images when the bytes do not decode or the
    // module cannot be loaded.
    static SlidePuzzle make(const QByteArray& encoded, const QSize& size, const QPoint& target);

    // Whether the puzzle module loads (it is loaded now when it does).
    static bool imageCodeAvailable();

    bool isNull() const { return background.isNull() || piece.isNull(); }

    QImage background;          // RGBA8888, `size`, the hole black
    QImage piece;               // RGBA8888, 50×50
    QVector<QPoint> hexagon;
};

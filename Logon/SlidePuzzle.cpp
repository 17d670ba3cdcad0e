/*
 * Prepares a slide puzzle: drawTarget() picks a place, hexagonAt() turns it into corners, and
 * make() passes both to the puzzle module, which fills in the two images. On any failure make()
 * returns a puzzle whose isNull() is true or whose hexagon is empty.
 */
#include "Logon/SlidePuzzle.h"

#include "Logon/PuzzleModule.h"

#include <QRandomGenerator64>

#include <cmath>

// Draws again until the box fits: for width 300, x is drawn from 150 to 299 and kept up to 249.
// The size must be at least 101×52, or no draw can pass and the loop does not end.
QPoint SlidePuzzle::drawTarget(const QSize& size)
{
    const int w = size.width();
    const int h = size.height();
    auto* random = QRandomGenerator64::global();
    int x = 0;
    do {
        x = int(random->bounded(w / 2, w));
    } while (x < w / 2 || x > w - kBox - 1);
    int y = 0;
    do {
        y = int(random->bounded(0, h));
    } while (y < 1 || y > h - kBox - 1);
    return QPoint(x, y);
}

// For target (0, 0), h is about 43.3 and v about 3.35, which gives (12,3), (0,25), (12,46),
// (37,46), (50,25), (37,3).
QVector<QPoint> SlidePuzzle::hexagonAt(const QPoint& target)
{
    // Single precision, truncated: the corners the puzzle has always had.
    const float r = 25.0f;
    const float h = std::sqrt(3.0f) * r;
    const float v = (float(kBox) - h) / 2.0f;
    const float x = float(target.x());
    const float y = float(target.y());
    const auto at = [](float px, float py) { return QPoint(int(px), int(py)); };
    return {at(x + r / 2, y + v),         at(x, y + r),         at(x + r / 2, y + v + h),
            at(x + r * 1.5f, y + v + h), at(x + 2 * r, y + r), at(x + r * 1.5f, y + v)};
}

bool SlidePuzzle::imageCodeAvailable() { return PuzzleModule::cutter() != nullptr; }

SlidePuzzle SlidePuzzle::make(const QByteArray& encoded, const QSize& size, const QPoint& target)
{
    SlidePuzzle puzzle;
    if (encoded.isEmpty() || size.width() < kBox + 2 || size.height() < kBox + 2)
        return puzzle;
    const CutPuzzleFunction cut = PuzzleModule::cutter();
    if (!cut)
        return puzzle;
    const QVector<QPoint> hexagon = hexagonAt(target);
    // Clipped to the picture, so a target near or past the edge gives a smaller box.
    const QRect box = QRect(target, QSize(kBox, kBox)).intersected(QRect(QPoint(0, 0), size));
    if (!cut(encoded, size, hexagon, box, &puzzle.background, &puzzle.piece))
        return puzzle;
    puzzle.hexagon = hexagon;
    return puzzle;
}

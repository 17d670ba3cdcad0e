#pragma once

#include "Logon/PuzzleCut.h"

// Inside the puzzle module: the OpenCV side of the local slide puzzle.
class PuzzleCutter
{
public:
    // See CutPuzzleFunction.
    static bool cut(const QByteArray& encoded, const QSize& size, const QVector<QPoint>& hexagon, const QRect& box,
                    QImage* background, QImage* piece);
};

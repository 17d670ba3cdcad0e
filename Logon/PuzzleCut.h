#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QVector>

// The entry point of the puzzle module (libtessaly_puzzle.so), which holds the image code of the local
// slide puzzle and the OpenCV libraries it needs. It is loaded with the first puzzle, so that a start that
// never shows one never loads OpenCV.
//
// Decodes `encoded` (any picture OpenCV reads), scales it to `size`, blackens the hole under the polygon
// `hexagon` and copies the piece inside it, cropped to `box`. False, images untouched, when nothing decodes.
using CutPuzzleFunction = bool (*)(const QByteArray& encoded, const QSize& size, const QVector<QPoint>& hexagon,
                                   const QRect& box, QImage* background, QImage* piece);
#define TESSALY_CUT_PUZZLE "tessalyCutPuzzle"

#pragma once

#include <QRect>
#include <QRegion>
#include <QSize>

// The rounded outline of a window. Kinds: 0 none, 1 all four corners, 2 top two, 3 bottom two,
// 4 left two, 5 right two. The rectangle is given the way a round-rect region is built: right and
// bottom one past the window, and corners that must stay square pushed outside it by the radius.
class WindowRegion
{
public:
    struct Outline
    {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        int ellipse = 0; // width and height of the corner ellipse

        bool operator==(const Outline& o) const
        {
            return left == o.left && top == o.top && right == o.right && bottom == o.bottom && ellipse == o.ellipse;
        }
    };

    // The outline of a window of `size` for corner `kind` and `radius` (in logical pixels), in pixels of
    // `ratio`. Every value, the radius included, is scaled by the ratio exactly once. False for kind 0
    // and unknown kinds.
    static bool outline(int kind, QSize size, int radius, double ratio, Outline* out);

    // The same outline as a mask for QWidget::setMask (logical pixels: Qt scales masks itself).
    static QRegion mask(const Outline& outline);
};

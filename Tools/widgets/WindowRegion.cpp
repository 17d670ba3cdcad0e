/*
 * Computes a rounded window outline in scaled pixels and turns it into a region. outline extends
 * the side whose corners stay square, adds the exclusive edge and scales last; mask takes the
 * result.
 */
#include "Tools/widgets/WindowRegion.h"

#include <QPainterPath>
#include <QPolygon>

bool WindowRegion::outline(int kind, QSize size, int radius, double ratio, Outline* out)
{
    if (kind < 1 || kind > 5 || !out)
        return false;
    int left = 0;
    int top = 0;
    int right = size.width();
    int bottom = size.height();
    const int r = radius;
    switch (kind) {
    case 2: bottom += r; break;
    case 3: top = -r; break;
    case 4: right += r; break;
    case 5: left = -r; break;
    default: break;
    }
    right += 1;
    bottom += 1;
    // Kind 2, size 100 x 50, radius 8, ratio 1.5: bottom goes 50, 58, 59 and ends as 88, fractions
    // being dropped.
    out->left = static_cast<int>(left * ratio);
    out->top = static_cast<int>(top * ratio);
    out->right = static_cast<int>(right * ratio);
    out->bottom = static_cast<int>(bottom * ratio);
    out->ellipse = static_cast<int>(r * ratio);
    return true;
}

QRegion WindowRegion::mask(const Outline& o)
{
    // This QRect constructor takes an inclusive bottom-right corner, hence the minus one.
    const QRect rect(QPoint(o.left, o.top), QPoint(o.right - 1, o.bottom - 1));
    if (o.ellipse <= 0)
        return QRegion(rect);
    QPainterPath path;
    // The ellipse is the corner's full width, so the corner radius is half of it.
    path.addRoundedRect(QRectF(rect), o.ellipse / 2.0, o.ellipse / 2.0);
    return QRegion(path.toFillPolygon().toPolygon());
}

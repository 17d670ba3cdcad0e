#pragma once

#include <QRect>
#include <QString>

// One row of a RoundShadowMenuFt, its rectangle in menu coordinates.
struct ShadowMenuItem
{
    QString text;
    QRect rect;
    bool checked = false;
    int id = 0;
    bool opensSubmenu = false;
    bool hovered = false;
};

#pragma once

#include <QString>

class QAbstractScrollArea;

// The thin grey vertical scroll bar of the program's lists and scrolled panels: 6 px wide on a
// transparent groove, a rounded handle at least 30 px long, no arrow buttons to speak of.
class ScrollBarStyle
{
public:
    // The style sheet of a vertical QScrollBar.
    static QString sheet();
    // Gives the vertical scroll bar of `area` the sheet.
    static void apply(QAbstractScrollArea* area);
};

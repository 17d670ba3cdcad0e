/*
 * Keeps the scroll bar rules in one string that a widget can append to its own sheet or have set
 * on its bar.
 */
#include "Tools/list/ScrollBarStyle.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

QString ScrollBarStyle::sheet()
{
    return QStringLiteral(
        "QScrollBar:vertical{width:6px;border:none;background:transparent;border-radius:3px;}"
        "QScrollBar::handle:vertical{background:rgba(142,152,180,0.5);min-height:30px;border-radius:3px;}"
        "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:2px;border:none;}"
        "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:transparent;}");
}

void ScrollBarStyle::apply(QAbstractScrollArea* area)
{
    // A null area is ignored; a sheet the bar had before is replaced.
    if (area)
        area->verticalScrollBar()->setStyleSheet(sheet());
}

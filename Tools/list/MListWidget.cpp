/*
 * Applies one style sheet to a list and announces a press that hits no item before Qt handles that
 * press as usual.
 */
#include "Tools/list/MListWidget.h"

#include "Tools/list/ScrollBarStyle.h"

#include <QMouseEvent>

MListWidget::MListWidget(QWidget* parent) : QListWidget(parent)
{
    setStyleSheet(QStringLiteral(
        "QListWidget{border:none;background:transparent;}"
        "QListWidget::item:hover{background:rgba(142, 152, 180, 0.15);border-radius:4px;}"
        "QListWidget::item:selected,QListWidget::item:selected:hover{background:rgba(142, 152, 180, 0.25);"
        "border-radius:4px;}") + ScrollBarStyle::sheet());
}

bool MListWidget::event(QEvent* event) { return QListWidget::event(event); }

void MListWidget::mousePressEvent(QMouseEvent* event)
{
    // indexAt() gives row -1 where no item lies, and item(-1) is null; a directly connected
    // receiver runs before the press changes the selection.
    if (!item(indexAt(event->pos()).row()))
        emit clickNoDataItem();
    QAbstractItemView::mousePressEvent(event);
}

void MListWidget::mouseMoveEvent(QMouseEvent* event) { QListView::mouseMoveEvent(event); }

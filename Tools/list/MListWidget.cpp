#include "Tools/list/MListWidget.h"

#include <QMouseEvent>

MListWidget::MListWidget(QWidget* parent) : QListWidget(parent)
{
    setStyleSheet(QStringLiteral(
        "QListWidget{border:none;background:transparent;}"
        "QListWidget::item:hover{background:rgba(142, 152, 180, 0.15);border-radius:4px;}"
        "QListWidget::item:selected,QListWidget::item:selected:hover{background:rgba(142, 152, 180, 0.25);"
        "border-radius:4px;}"
        "QScrollBar:vertical{width:6px;border:none;background:transparent;border-radius:3px;}"
        "QScrollBar::handle:vertical{background:rgba(142,152,180,0.5);min-height:30px;border-radius:3px;}"
        "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:2px;border:none;}"
        "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:transparent;border-radius:20px;}"));
}

bool MListWidget::event(QEvent* event) { return QListWidget::event(event); }

void MListWidget::mousePressEvent(QMouseEvent* event)
{
    if (!item(indexAt(event->pos()).row()))
        emit clickNoDataItem();
    QAbstractItemView::mousePressEvent(event);
}

void MListWidget::mouseMoveEvent(QMouseEvent* event) { QListView::mouseMoveEvent(event); }

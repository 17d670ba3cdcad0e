/*
 * Fills a pop-up list with rows and reports the clicked one. A row arrives as a finished widget or
 * as text wrapped in an ItemString; both end in addItemWidget, which makes the pop-up taller by
 * the row's height. Clicks take two paths: widget rows through the list's own itemClicked, text
 * rows through their clickedString signal, and m_textRows shuts the first path once text has been
 * added. On either path the menu hides first, so listeners get hidden before itemClicked.
 */
#include "Tools/widgets/DropEditMenu.h"

#include "Tools/widgets/ItemString.h"
#include "ui_DropEditMenu.h"

#include <QFocusEvent>
#include <QPainter>
#include <QStyleOption>

DropEditMenu::DropEditMenu(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::DropEditMenu>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    ui->pushButtonClearAll->hide();
    connect(ui->listWidgetItems, &QListWidget::itemClicked, this, &DropEditMenu::onListItemClicked);
}

DropEditMenu::~DropEditMenu() = default;

void DropEditMenu::addItemWidget(QWidget* row)
{
    row->setCursor(Qt::PointingHandCursor);
    // Constructing the item with the list as parent appends it. The size hint gives the list line
    // the row's height, and from setItemWidget on the list owns the row widget.
    auto* item = new QListWidgetItem(ui->listWidgetItems);
    item->setSizeHint(row->size());
    ui->listWidgetItems->setItemWidget(item, row);
    growHeight(row->height() + m_rowExtraHeight);
}

void DropEditMenu::addTextItem(const QString& text)
{
    m_textRows = true;
    // The count is read before the row is added, so it equals the position the row will get: the
    // third text row is given index 2.
    auto* row = new ItemString(text, ui->listWidgetItems->count());
    connect(row, &ItemString::clickedString, this, &DropEditMenu::onTextRowClicked);
    addItemWidget(row);
}

void DropEditMenu::clearItems()
{
    ui->listWidgetItems->clear();
    ui->pushButtonClearAll->hide();
    // Half sizes of 5 and 5 give the empty 10 x 10 from which added rows grow the menu again.
    resize(2 * m_halfWidth, 2 * m_halfHeight);
}

void DropEditMenu::setClearAllVisible(bool visible)
{
    if (!visible)
        return;
    ui->pushButtonClearAll->show();
    growHeight(ui->pushButtonClearAll->minimumHeight() + m_bottomExtraHeight);
}

void DropEditMenu::setCurrentIndex(int index)
{
    // A negative or too large index finds no item and leaves the selection and the check marks
    // alone.
    if (!ui->listWidgetItems->item(index))
        return;
    ui->listWidgetItems->setCurrentRow(index);
    if (!m_textRows)
        return;
    for (int row = 0; row < ui->listWidgetItems->count(); ++row) {
        if (auto* text = qobject_cast<ItemString*>(ui->listWidgetItems->itemWidget(ui->listWidgetItems->item(row))))
            text->setChecked(text->index() == index);
    }
}

int DropEditMenu::currentIndex() const { return ui->listWidgetItems->currentRow(); }

QWidget* DropEditMenu::currentItemWidget() const
{
    QListWidgetItem* item = ui->listWidgetItems->currentItem();
    return item ? ui->listWidgetItems->itemWidget(item) : nullptr;
}

void DropEditMenu::growHeight(int pixels) { resize(width(), height() + pixels); }

int DropEditMenu::rowOf(const QWidget* row) const
{
    for (int i = 0; i < ui->listWidgetItems->count(); ++i) {
        if (ui->listWidgetItems->itemWidget(ui->listWidgetItems->item(i)) == row)
            return i;
    }
    return -1;
}

QListWidget* DropEditMenu::listWidget() const { return ui->listWidgetItems; }

// Connected by its name inside setupUi, so there is no connect call for it.
void DropEditMenu::on_pushButtonClearAll_clicked()
{
    hide();
    emit bottomBtnClicked();
}

void DropEditMenu::onListItemClicked(QListWidgetItem* item)
{
    // Text rows report through their own buttons.
    if (m_textRows)
        return;
    hide();
    emit itemClicked(ui->listWidgetItems->itemWidget(item));
}

void DropEditMenu::onTextRowClicked(QWidget* row)
{
    for (int i = 0; i < ui->listWidgetItems->count(); ++i) {
        if (auto* text = qobject_cast<ItemString*>(ui->listWidgetItems->itemWidget(ui->listWidgetItems->item(i))))
            text->setChecked(text == row);
    }
    hide();
    emit itemClicked(row);
}

void DropEditMenu::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    // Focus lost to another pop-up, such as a context menu, keeps this one open.
    if (event->reason() != Qt::PopupFocusReason)
        hide();
}

void DropEditMenu::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(142, 152, 180, 127), 1));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel outline covers one pixel more than the given width and height, so a 10 x 10 menu
    // draws 9 x 9 to keep its right and bottom lines inside.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void DropEditMenu::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    emit hidden();
}

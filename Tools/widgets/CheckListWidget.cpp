/*
 * Fills a popup with one row per entry of a bean and reports clicks and hiding to its owner.
 * setBean() puts a widget for each entry into the vertical layout, and the methods that take an id
 * find their widget by searching that layout through row(). Clicks from action buttons and check
 * rows meet in btn_click_slot(), which recovers the id from the sender. Rows are appended, so
 * clear() comes first when a list is to be replaced.
 */
#include "Tools/widgets/CheckListWidget.h"

#include "Tools/list/TSListWidgetBean.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/LabelWithButton.h"
#include "Tools/widgets/TSButton.h"
#include "Tools/widgets/TSLabel.h"
#include "ui_CheckListWidget.h"

namespace {
// Tries the row classes in turn; a null or unknown widget gives -1.
int idOf(const QWidget* row)
{
    if (auto* label = qobject_cast<const TSLabel*>(row))
        return label->id();
    if (auto* button = qobject_cast<const TSButton*>(row))
        return button->id();
    if (auto* check = qobject_cast<const LabelWithButton*>(row))
        return check->id();
    return -1;
}
}

CheckListWidget::CheckListWidget(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::CheckListWidget>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::Popup);
    clear();
}

CheckListWidget::~CheckListWidget() = default;

// One title, one line and three check rows give 20 + 108 + 5 x 8 + 16 = 184; the line counts only
// among the entries.
int CheckListWidget::popupHeight(int titles, int clickableRows, int entries)
{
    return titles * 20 + clickableRows * 36 + entries * 8 + 16;
}

void CheckListWidget::clear()
{
    // takeAt() only detaches the item, so the widget and the item are both deleted here.
    while (QLayoutItem* item = ui->verticalLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

void CheckListWidget::setBean(TSListWidgetBean* bean, bool wide)
{
    m_bean = bean;
    // A null bean leaves the rows already there in place.
    if (!bean)
        return;
    if (wide)
        setMinimumWidth(300);
    const int rowWidth = wide ? 285 : 170;
    int titles = 0;
    int clickable = 0;
    const QList<TSButton*> entries = bean->buttons();
    for (TSButton* entry : entries) {
        const QString kind = entry->kind();
        if (kind == QLatin1String("title")) {
            auto* label = new TSLabel(entry->text(), ui->widget);
            label->setId(entry->id());
            label->setFixedSize(rowWidth, 20);
            label->setStyleSheet(QStringLiteral("width: 60px;height: 20px;font-size: 12px;font-weight: 400;"
                                                "color: #8E98B4;line-height: 20px;"));
            ui->verticalLayout->addWidget(label);
            ++titles;
        } else if (kind == QLatin1String("line")) {
            entry->setFixedSize(146, 1);
            entry->setEnabled(false);
            entry->setStyleSheet(QStringLiteral("border-bottom:1px solid rgba(142,152,180,0.25);"));
            // The bean's own widget goes into the layout, which reparents it, so clear() deletes
            // it. Entries of kind "button" are handed over the same way, whereas titles and check
            // rows are new widgets.
            ui->verticalLayout->addWidget(entry);
        } else if (kind == QLatin1String("button")) {
            entry->setCheckable(false);
            entry->setFixedSize(rowWidth, 36);
            entry->setStyleSheet(QStringLiteral("width: 56px;height: 22px;font-size: 14px;font-weight: 400;"
                                                "color: #F5222D;line-height: 22px;text-align: left;"
                                                "padding-left:40px;"));
            // An entry passed through setBean() again keeps a single connection, so one click
            // gives one signal.
            connect(entry, &QPushButton::clicked, this, &CheckListWidget::btn_click_slot, Qt::UniqueConnection);
            ui->verticalLayout->addWidget(entry);
            ++clickable;
        } else {
            auto* check = new LabelWithButton(ui->widget);
            check->setData(entry->id(), entry->text(), QString(), QString());
            check->setChecked(true);
            check->setFixedSize(rowWidth, 36);
            check->setStyleSheet(QStringLiteral("background-color: #36383e;"));
            const QString shown = Utils::elideText(entry->text(), wide ? 305 : 120);
            // The tool tip carries the full text only where the row shows a shortened one.
            if (shown != entry->text()) {
                check->setText(shown);
                check->setToolTip(Utils::plainToolTip(entry->text()));
            }
            connect(check, &LabelWithButton::checkClicked, this, &CheckListWidget::btn_click_slot);
            ui->verticalLayout->addWidget(check);
            ++clickable;
        }
    }
    resize(width(), popupHeight(titles, clickable, entries.size()));
}

QWidget* CheckListWidget::row(int id) const
{
    for (int i = 0; i < ui->verticalLayout->count(); ++i) {
        QWidget* w = ui->verticalLayout->itemAt(i)->widget();
        // With duplicate ids the row nearest the top wins; layout items without a widget are
        // skipped.
        if (w && idOf(w) == id)
            return w;
    }
    return nullptr;
}

int CheckListWidget::rowCount() const { return ui->verticalLayout->count(); }

// Rows of kind "button" were made non-checkable, so Qt ignores the call for them; titles match
// neither cast.
void CheckListWidget::setChecked(int id, bool checked)
{
    QWidget* w = row(id);
    if (auto* check = qobject_cast<LabelWithButton*>(w))
        check->setChecked(checked);
    else if (auto* button = qobject_cast<TSButton*>(w))
        button->setChecked(checked);
}

void CheckListWidget::setItemVisible(int id, bool visible)
{
    if (QWidget* w = row(id))
        w->setVisible(visible);
}

void CheckListWidget::setItemEnabled(int id, bool enabled)
{
    if (QWidget* w = row(id))
        w->setEnabled(enabled);
}

bool CheckListWidget::isChecked(int id) const
{
    QWidget* w = row(id);
    if (auto* check = qobject_cast<LabelWithButton*>(w))
        return check->isChecked();
    if (auto* button = qobject_cast<TSButton*>(w))
        return button->isChecked();
    return false;
}

void CheckListWidget::btn_click_slot()
{
    // Outside a signal delivery sender() is null, and nothing is emitted.
    if (auto* w = qobject_cast<QWidget*>(sender()))
        emit btn_click_signal(idOf(w));
}

void CheckListWidget::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    emit hideSignal();
}

/*
 * Shows a message for a search without hits, with an optional button whose press is only passed on
 * as btnAddSignal; the host decides what adding means.
 */
#include "Book/ContactMultiSelectEmpty.h"

#include "translation/translateText.h"

#include "ui_ContactMultiSelectEmpty.h"

ContactMultiSelectEmpty::ContactMultiSelectEmpty(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::ContactMultiSelectEmpty>())
{
    ui->setupUi(this);
    // A plain QWidget subclass does not paint its style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    ui->pushButton->hide();
    ui->label->setText(translateText(QStringLiteral("搜索无结果")));
    ui->pushButton->setText(translateText(QStringLiteral("直接添加")));
}

ContactMultiSelectEmpty::~ContactMultiSelectEmpty() = default;

void ContactMultiSelectEmpty::setText(const QString& text) { ui->label->setText(text); }

QString ContactMultiSelectEmpty::text() const { return ui->label->text(); }

// Showing the button changes nothing else, so a host that offers it must also connect
// btnAddSignal.
void ContactMultiSelectEmpty::setAddButtonVisible(bool visible) { ui->pushButton->setVisible(visible); }

void ContactMultiSelectEmpty::on_pushButton_clicked() { emit btnAddSignal(); }

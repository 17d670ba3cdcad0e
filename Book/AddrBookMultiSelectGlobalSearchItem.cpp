/*
 * Shows a translated title and a search text that lives only in the form's content label, so
 * searchText() returns what setSearchText() last put there.
 */
#include "Book/AddrBookMultiSelectGlobalSearchItem.h"

#include "translation/translateText.h"

#include "ui_AddrBookMultiSelectGlobalSearchItem.h"

AddrBookMultiSelectGlobalSearchItem::AddrBookMultiSelectGlobalSearchItem(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::AddrBookMultiSelectGlobalSearchItem>())
{
    ui->setupUi(this);
    ui->label_title->setText(translateText(QStringLiteral("全网搜索:")));
}

// Defined here because the unique_ptr needs the complete Ui class to delete it, and the header
// only declares that class.
AddrBookMultiSelectGlobalSearchItem::~AddrBookMultiSelectGlobalSearchItem() = default;

void AddrBookMultiSelectGlobalSearchItem::setSearchText(const QString& text) { ui->label_content->setText(text); }

QString AddrBookMultiSelectGlobalSearchItem::searchText() const { return ui->label_content->text(); }

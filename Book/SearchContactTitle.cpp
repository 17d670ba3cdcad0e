/*
 * Passes the caller's finished title to a label and reads it back from there, so no second copy
 * can differ.
 */
#include "Book/SearchContactTitle.h"

#include "ui_SearchContactTitle.h"

SearchContactTitle::SearchContactTitle(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::SearchContactTitle>())
{
    ui->setupUi(this);
}

SearchContactTitle::~SearchContactTitle() = default;

void SearchContactTitle::setTitle(const QString& text) { ui->label->setText(text); }

QString SearchContactTitle::title() const { return ui->label->text(); }

/*
 * Wraps the form's button as a row that carries its text and index; the checked state lives in the
 * button alone.
 */
#include "Tools/widgets/ItemString.h"

#include "ui_ItemString.h"

ItemString::ItemString(const QString& text, int index, QWidget* parent)
    : QWidget(parent), m_index(index), m_text(text), ui(std::make_unique<Ui::ItemString>())
{
    ui->setupUi(this);
    ui->pushButton->setText(text);
}

ItemString::~ItemString() = default;

void ItemString::setChecked(bool checked) { ui->pushButton->setChecked(checked); }

bool ItemString::isChecked() const { return ui->pushButton->isChecked(); }

QPushButton* ItemString::button() const { return ui->pushButton; }

// setupUi connects this slot by its name, so renaming it or the button breaks the link.
void ItemString::on_pushButton_clicked() { emit clickedString(this); }

/*
 * Pops up a single button and only reports its click; it neither deletes anything nor closes
 * itself.
 */
#include "Meet/DeleteBtn.h"
#include "ui_DeleteBtn.h"

DeleteBtn::DeleteBtn(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::DeleteBtn>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::Popup);
}

DeleteBtn::~DeleteBtn() = default;

void DeleteBtn::on_pushButton_delete_clicked() { emit pushButtonClicked(QStringLiteral("delete")); }

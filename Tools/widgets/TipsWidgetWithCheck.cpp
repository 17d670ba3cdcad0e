/*
 * Shows a message with up to two buttons and an optional check row. The caller fills it with
 * setContent and setCheckBox and shows it itself; a button press then hides the box, emits the
 * answer and closes it, in that order, so isChecked still works in a directly connected handler.
 */
#include "Tools/widgets/TipsWidgetWithCheck.h"
#include "ui_TipsWidgetWithCheck.h"

#include "Tools/util/Utils.h"
#include "Tools/widgets/TipsButtons.h"

TipsWidgetWithCheck::TipsWidgetWithCheck(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TipsWidgetWithCheck>())
{
    ui->setupUi(this);
    Utils::setStandardShadow(this);
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_DeleteOnClose, true);
    setWindowModality(Qt::ApplicationModal);
    ui->label_tips->hide();
    ui->pushButton_left->hide();
    ui->pushButton_right->hide();
    ui->widget_check->hide();
}

TipsWidgetWithCheck::~TipsWidgetWithCheck() = default;

void TipsWidgetWithCheck::setContent(const QString& text, const QString& firstText, const QString& secondText)
{
    ui->label_tips->setText(text);
    ui->label_tips->setVisible(!text.isEmpty());
    ui->pushButton_left->hide();
    ui->pushButton_right->hide();
    TipsButtons::place(ui->pushButton_left, ui->pushButton_right, firstText, secondText);
    // Read back from the button because a lone first text also lands there: "Continue" has 8
    // characters, more than 4, so the button is fitted to it.
    const QString rightText = ui->pushButton_right->text();
    // isVisibleTo also answers before the dialog is shown, when isVisible would still be false.
    if (ui->pushButton_right->isVisibleTo(this) && rightText.size() > 4)
        ui->pushButton_right->setFixedWidth(ui->pushButton_right->fontMetrics().boundingRect(rightText).width() + 15);
}

void TipsWidgetWithCheck::setCheckBox(const QString& text, bool checked)
{
    ui->checkBox->setText(text);
    ui->checkBox->setChecked(checked);
    ui->widget_check->show();
    setMinimumHeight(200);
}

bool TipsWidgetWithCheck::isChecked() const { return ui->checkBox->isChecked(); }

void TipsWidgetWithCheck::setLeftButtonStyle(const QString& style) { ui->pushButton_left->setStyleSheet(style); }

void TipsWidgetWithCheck::setRightButtonStyle(const QString& style) { ui->pushButton_right->setStyleSheet(style); }

// Like TipsWidget, the box closes (and is deleted) once answered.
void TipsWidgetWithCheck::on_pushButton_left_clicked()
{
    hide();
    emit pushButtonClicked(0);
    close();
}

void TipsWidgetWithCheck::on_pushButton_right_clicked()
{
    // Disabled so that a second click cannot emit the answer again.
    ui->pushButton_right->setEnabled(false);
    hide();
    emit pushButtonClicked(1);
    close();
}

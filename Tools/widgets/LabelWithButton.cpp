/*
 * Keeps a check state and shows it through the style sheets of the form's widgets. Clicks on the
 * text and left presses on the row both end in toggle, which restyles and then signals. Hovering
 * restyles the frame only while the row is unchecked.
 */
#include "Tools/widgets/LabelWithButton.h"

#include "Tools/util/AppResources.h"
#include "ui_LabelWithButton.h"

#include <QMouseEvent>

LabelWithButton::LabelWithButton(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::LabelWithButton>())
{
    initAppResources();
    ui->setupUi(this);
    m_checked = false;
    setMouseTracking(true);
    setStyleSheet(QStringLiteral("QToolTip{border:none; background-color: #8E98B4; color:#ffffff; font-size:12px;}"));
}

LabelWithButton::~LabelWithButton() = default;

void LabelWithButton::setData(int id, const QString& text, const QString& styleSheet, const QString& data)
{
    m_id = id;
    ui->pushButton_text->setText(text);
    // Replaces the row's whole sheet, including the tooltip rule set in the constructor.
    if (!styleSheet.isNull())
        setStyleSheet(styleSheet);
    m_data = data;
}

// Emits nothing, so code can set the state without setting off the handlers of checkClicked.
void LabelWithButton::setChecked(bool checked)
{
    m_checked = checked;
    if (checked) {
        ui->label->setStyleSheet(
            QStringLiteral("border:none;background-color:transparent;image: url(:/res/video/check2.png);"));
        ui->widget->setStyleSheet(QStringLiteral("background-color:#36383e;border-radius:4px;"));
    } else {
        ui->label->setStyleSheet(QStringLiteral("border:none;background-color:transparent;image: none"));
        ui->widget->setStyleSheet(QStringLiteral("background-color:transparent;border-radius:4px;"));
    }
}

void LabelWithButton::setText(const QString& text) { ui->pushButton_text->setText(text); }

QString LabelWithButton::frameStyleSheet() const { return ui->widget->styleSheet(); }

// Connected by name in setupUi; renaming either side breaks it.
void LabelWithButton::on_pushButton_text_clicked() { toggle(); }

void LabelWithButton::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        toggle();
}

void LabelWithButton::enterEvent(QEvent* event)
{
    QWidget::enterEvent(event);
    // A checked row keeps the frame style from setChecked, which hovering would overwrite.
    if (!m_checked)
        ui->widget->setStyleSheet(QStringLiteral("border:none;background-color:#36383e;border-radius: 4px;"));
}

void LabelWithButton::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (!m_checked)
        ui->widget->setStyleSheet(QStringLiteral("border:none;background-color:transparent"));
}

void LabelWithButton::toggle()
{
    // The state changes before the signal, so a receiver reading isChecked() gets the new value.
    setChecked(!m_checked);
    emit checkClicked();
}

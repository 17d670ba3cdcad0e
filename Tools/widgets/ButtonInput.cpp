/*
 * Runs a small prompt whose owner configures it, shows it and receives the text by signal. Edits
 * in the field switch the confirm button on or off, and both buttons emit the text before the
 * prompt considers closing. Because closing deletes the dialog, code that runs after an emit must
 * first check that the object still exists.
 */
#include "Tools/widgets/ButtonInput.h"
#include "ui_ButtonInput.h"

#include "Tools/widgets/DialogKeys.h"
#include "Tools/widgets/DropEditor.h"
#include "Tools/widgets/NumberLineEdit.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QtMath>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

ButtonInput::ButtonInput(QWidget* parent) : MDialogBase(parent), ui(std::make_unique<Ui::ButtonInput>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint);
    setCornerRadius(3);
    setMovable(true, 0);
    setAttribute(Qt::WA_DeleteOnClose, true);
    setWindowModality(Qt::ApplicationModal);
    m_digitsOnly = false;
    connect(ui->input2, &DropEditor::dropEditTextChanged, this, &ButtonInput::on_input_textChanged);
}

ButtonInput::~ButtonInput() = default;

void ButtonInput::setTexts(const QString& title, const QString& inputText, const QString& leftText,
                           const QString& leftStyle, const QString& rightText, const QString& rightStyle,
                           bool closeOnConfirm)
{
    if (!title.isEmpty())
        ui->tips->setText(title);
    if (!inputText.isEmpty())
        ui->input2->setText(inputText);
    if (!leftText.isEmpty())
        ui->cancel->setText(leftText);
    if (!leftStyle.isEmpty())
        ui->cancel->setStyleSheet(leftStyle);
    if (!rightText.isEmpty())
        ui->ok->setText(rightText);
    if (!rightStyle.isEmpty())
        ui->ok->setStyleSheet(rightStyle);
    // Does not hold the focus in digits-only mode, where showEvent takes it away again.
    if (ui->input2->text().isEmpty()) {
        ui->ok->setEnabled(false);
        ui->input2->lineEdit()->setFocus();
    }
    m_closeOnConfirm = closeOnConfirm;
}

void ButtonInput::setDigitsOnly(bool on)
{
    m_digitsOnly = on;
    if (!on)
        return;
    ui->input2->usePasswordStyle();
    ui->input2->setArrowVisible(false);
    QLineEdit* field = ui->input2->lineEdit();
    field->setEchoMode(QLineEdit::Password);
    // The validator belongs to the field and matches the whole text, so typed or pasted input
    // containing anything but digits is refused.
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]+$")), field));
    ui->input2->setPlaceholderText(tr("请输入4-16位数字密码"));
    field->setMaxLength(16);
    setFixedSize(248, 166);
    // A translated placeholder longer than the field widens the prompt by what the field lacks.
    // The layouts run now, before the dialog shows, to measure the field.
    ensurePolished();
    layout()->activate();
    // Activating the outer layout only sizes the direct children; the nested layouts must run too
    // before the field has its real width.
    for (QWidget* inner : findChildren<QWidget*>()) {
        if (inner->layout())
            inner->layout()->activate();
    }
    // QLineEdit elides its placeholder to its text area by the text's exact (fractional) width.
    const int need = qCeil(QFontMetricsF(field->font()).horizontalAdvance(field->placeholderText()));
    // If the placeholder needs 230 px and the text area has 200, the prompt becomes 248 + 30 = 278
    // wide; a placeholder that fits leaves it at 248.
    const int lacking = need - ui->input2->lineEdit()->textArea().width();
    if (lacking > 0)
        setFixedSize(248 + lacking, 166);
}

void ButtonInput::on_input_textChanged(const QString&)
{
    // Blanks count as text here; only an empty field cannot be confirmed.
    if (ui->input2->lineEdit()->text().isEmpty()) {
        ui->ok->setEnabled(false);
        if (m_digitsOnly)
            releaseInputFocus();
    } else {
        ui->ok->setEnabled(true);
    }
}

void ButtonInput::on_ok_clicked()
{
    // Copied before the signal, as the field may be gone afterwards. Text made only of blanks is
    // still emitted, but the prompt then stays open.
    const QString text = ui->input2->text();
    QPointer<ButtonInput> self(this);
    emit rightBtnSignal(text);
    // The owner may have closed (and so deleted) the prompt in its answer.
    if (self && !text.trimmed().isEmpty() && m_closeOnConfirm)
        close();
}

// Closes whatever closeOnConfirm says, unless the owner's handler has already destroyed the
// prompt.
void ButtonInput::on_cancel_clicked()
{
    QPointer<ButtonInput> self(this);
    emit leftBtnSignal(ui->input2->text());
    if (self)
        close();
}

void ButtonInput::keyPressEvent(QKeyEvent* event)
{
    // DialogKeys gets the key first, with confirming as its action; only keys it does not handle
    // reach the base class.
    if (!DialogKeys::handle(event, this, ui->ok, [this] { on_ok_clicked(); }))
        MDialogBase::keyPressEvent(event);
}

void ButtonInput::showEvent(QShowEvent* event)
{
    MDialogBase::showEvent(event);
    // Must follow the base class's handling, so that focus set earlier, for example by setTexts,
    // is given up once the prompt appears.
    if (m_digitsOnly)
        releaseInputFocus();
}

void ButtonInput::releaseInputFocus()
{
    ui->input2->lineEdit()->clearFocus();
    // The dialog takes the focus itself so that key presses still arrive at keyPressEvent.
    setFocus();
}

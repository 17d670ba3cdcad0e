/*
 * Wraps a line edit from the generated form and keeps a count label in step with it. setupUi
 * connects the on_lineEdit_ slots by name, so the slot names and the form's object names must
 * match. Text changes lead to updateCount, while refused input and left presses on the widget both
 * end in clicked().
 */
#include "Tools/widgets/LineEdit.h"

#include "ui_LineEdit.h"

#include <QMouseEvent>

LineEdit::LineEdit(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::LineEditClass>())
{
    ui->setupUi(this);
    ui->lineEdit->setAttribute(Qt::WA_MacShowFocusRect, false);
}

LineEdit::~LineEdit() = default;

void LineEdit::setPlaceholderText(const QString& text)
{
    // Setting a placeholder emits no textChanged, so the counter gets its starting value here.
    ui->lineEdit->setPlaceholderText(text);
    updateCount(0);
}

void LineEdit::clear() { ui->lineEdit->setText(QString()); }

QString LineEdit::text() const { return ui->lineEdit->text(); }

QLineEdit* LineEdit::lineEdit() const { return ui->lineEdit; }

void LineEdit::setFrameStyleSheet(const QString& styleSheet) { ui->widget->setStyleSheet(styleSheet); }

QString LineEdit::countText() const { return ui->label_count->text(); }

void LineEdit::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        emit clicked();
}

void LineEdit::on_lineEdit_inputRejected() { emit clicked(); }

void LineEdit::on_lineEdit_textChanged(const QString& text)
{
    // Only the counter follows: the text is the field's own, and writing it back would drop the
    // selection and the undo history.
    updateCount(text.size());
}

void LineEdit::updateCount(int length)
{
    // Five characters in a field limited to 20 read "5/20".
    ui->label_count->setText(QStringLiteral("%1/%2").arg(length).arg(ui->lineEdit->maxLength()));
}

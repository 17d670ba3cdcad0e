/*
 * Puts a length limit, a "used/limit" counter and a highlighted frame around a QTextEdit. Each
 * edit passes through on_textEdit_textChanged, which cuts any excess before it refreshes the
 * counter and emits textChangedSignal. An event filter on the child widgets tracks focus and hover
 * in two flags, and the frame is blue while either holds.
 */
#include "Tools/widgets/TextEdit.h"

#include "ui_TextEdit.h"

#include <QApplication>
#include <QScrollBar>
#include <QTextEdit>

namespace {
// The #widget selector limits the border to the object of that name, so its children do not
// inherit it.
const QString kTextEditBlueFrame = QStringLiteral("#widget{border-radius: 4px;border: 1px solid rgba(8, 148, 247, 1);}");
const QString kTextEditGreyFrame =
    QStringLiteral("#widget{border-radius: 4px;border: 1px solid rgba(142,152,180,0.5000);}");
}

TextEdit::TextEdit(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TextEditClass>())
{
    ui->setupUi(this);
    ui->textEdit->setVerticalScrollBar(ui->verticalScrollBar);
    ui->widget->setStyleSheet(kTextEditGreyFrame);
    for (QObject* watched : {static_cast<QObject*>(ui->widget), static_cast<QObject*>(ui->textEdit),
                             static_cast<QObject*>(ui->verticalScrollBar), static_cast<QObject*>(ui->label_count)})
        watched->installEventFilter(this);
}

TextEdit::~TextEdit() = default;

void TextEdit::setPlaceholderText(const QString& text)
{
    ui->textEdit->setPlaceholderText(text);
    updateCount();
    ui->textEdit->setFont(QApplication::font());
}

void TextEdit::setMaxLength(int length)
{
    // Only the counter changes here; text that is already longer is cut at its next edit.
    m_maxLength = length;
    updateCount();
}

// Counts UTF-16 units, so a character outside the basic plane, such as many emoji, counts as two.
int TextEdit::textLength() const { return ui->textEdit->toPlainText().size(); }

QTextEdit* TextEdit::textEdit() const { return ui->textEdit; }

QString TextEdit::countText() const { return ui->label_count->text(); }

QString TextEdit::frameStyleSheet() const { return ui->widget->styleSheet(); }

void TextEdit::on_textEdit_textChanged()
{
    // Cutting the text changes it again; that nested change is the same edit.
    if (m_truncating)
        return;
    // The excess is cut from the end, not at the caret. With a limit of 5, typing X into "abcde"
    // after "ab" gives "abXcde", which becomes "abXcd" with the caret still at 3. Pasting
    // "abcdefgh" into an empty field leaves "abcde" and moves the caret from 8 to 5.
    if (textLength() > m_maxLength) {
        QTextCursor cursor = ui->textEdit->textCursor();
        const int position = cursor.position();
        cursor.setPosition(m_maxLength);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        // removeSelectedText emits textChanged at once; the flag makes that nested call return, so
        // the counter and signal run once per edit.
        m_truncating = true;
        cursor.removeSelectedText();
        m_truncating = false;
        cursor.setPosition(qMin(position, m_maxLength));
        // textCursor() returned a copy, so the caret moves only when the cursor is set back.
        ui->textEdit->setTextCursor(cursor);
    }
    updateCount();
    emit textChangedSignal();
}

void TextEdit::updateCount()
{
    ui->label_count->setText(QStringLiteral("%1/%2").arg(textLength()).arg(m_maxLength));
}

bool TextEdit::eventFilter(QObject* watched, QEvent* event)
{
    // The scroll bar counts as input too, so focus moving between it and the text keeps the frame
    // blue.
    const bool input = watched == ui->textEdit || watched == ui->verticalScrollBar;
    switch (event->type()) {
    case QEvent::FocusIn:
        if (input) {
            m_focused = true;
            ui->widget->setStyleSheet(kTextEditBlueFrame);
        }
        break;
    case QEvent::FocusOut:
        if (input) {
            m_focused = false;
            // With the pointer still over the frame, it stays blue until Leave.
            if (!m_hovered)
                ui->widget->setStyleSheet(kTextEditGreyFrame);
        }
        break;
    case QEvent::Enter:
        if (watched == ui->widget) {
            m_hovered = true;
            ui->widget->setStyleSheet(kTextEditBlueFrame);
        }
        break;
    case QEvent::Leave:
        if (watched == ui->widget) {
            m_hovered = false;
            // The reverse case: when the pointer leaves, focus alone keeps the blue frame.
            ui->widget->setStyleSheet(m_focused ? kTextEditBlueFrame : kTextEditGreyFrame);
        }
        break;
    default:
        break;
    }
    // The filter only observes; events go on to the base class whether or not they changed the
    // frame.
    return QWidget::eventFilter(watched, event);
}

/*
 * A single-line field that keeps a small clear button inside its right edge and handles paste
 * itself. Each text change, typed or set by code, reaches onTextChanged(), which updates the
 * button's visibility and passes the text on as textChangedEvent. Losing focus hides the button,
 * and regaining it with text present brings it back.
 */
#include "Tools/widgets/CLineEdit.h"

#include "Tools/util/AppResources.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QToolButton>
#include <QValidator>

CLineEdit::CLineEdit(QWidget* parent) : QContextMenuEdit(parent)
{
    initAppResources();
    m_clearButton = new QToolButton(this);
    m_clearButton->setObjectName(QStringLiteral("lineEditClear"));
    m_clearButton->setIcon(QIcon(QStringLiteral(":/res/tools/linedit_close.png")));
    m_clearButton->setFixedSize(16, 16);
    m_clearButton->setStyleSheet(
        QStringLiteral("QToolButton{border:none;background:transparent;padding:0px;margin:0px;}"));
    m_clearButton->setCursor(Qt::PointingHandCursor);
    m_clearButton->hide();
    // Text never runs under the button.
    QMargins margins = textMargins();
    margins.setRight(margins.right() + m_clearButton->sizeHint().width() + 4);
    setTextMargins(margins);
    connect(m_clearButton, &QToolButton::clicked, this, &CLineEdit::on_clearButton_clicked);
    connect(this, &QLineEdit::textChanged, this, &CLineEdit::onTextChanged);
}

void CLineEdit::setClearButtonEnabled(bool enabled)
{
    m_clearButtonEnabled = enabled;
    if (!text().isEmpty())
        m_clearButton->show();
}

void CLineEdit::pasteFromClipboard()
{
    QString pasted = QApplication::clipboard()->text().trimmed();
    if (const QValidator* v = validator()) {
        // Cut first, so that an overlong paste is judged by the part that can fit: with a
        // maxLength of 6, "1234567" is validated as "123456". An Intermediate verdict is refused
        // just like Invalid.
        pasted = pasted.left(maxLength());
        int position = 0;
        if (v->validate(pasted, position) != QValidator::Acceptable)
            return;
    }
    // insert() replaces a selection and itself respects maxLength.
    insert(pasted);
}

void CLineEdit::on_clearButton_clicked() { clear(); }

void CLineEdit::onTextChanged(const QString& text)
{
    m_clearButton->setVisible(!text.isEmpty() && m_clearButtonEnabled);
    emit textChangedEvent(text);
}

void CLineEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste)) {
        pasteFromClipboard();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CLineEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (!text().isEmpty())
        m_clearButton->show();
}

void CLineEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    m_clearButton->hide();
}

void CLineEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    // Four pixels from the right edge and centred in height: in a 200 x 32 field the 16 x 16
    // button lands at (180, 8).
    m_clearButton->move(width() - m_clearButton->width() - 4, (height() - m_clearButton->height()) / 2);
}

/*
 * Limits a text field to m_maxLength characters and shows the count in a label over its bottom
 * edge. Each text change runs updateCount(), which either cuts the text, and is thereby called
 * again, or refreshes the label. The label is a child of the field, not of its viewport, so it
 * stays put while the text scrolls.
 */
#include "Tools/widgets/CountingTextEdit.h"

#include "Tools/widgets/EditContextMenu.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QScrollBar>

CountingTextEdit::CountingTextEdit(QWidget* parent) : QTextEdit(parent)
{
    m_counter = new QLabel(QStringLiteral("0/100"), this);
    m_counter->setTextFormat(Qt::PlainText);
    m_counter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_counter->setStyleSheet(QStringLiteral("color: rgba(142, 152, 180, 0.50);background: transparent;padding: 2px;"
                                            "font-size: 14px;border: none;"));
    m_counter->adjustSize();
    verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical{width: 6px;background: transparent;}"
                       "QScrollBar::handle:vertical{background: rgba(142,152,180,0.5);min-height: 30px;"
                       "border-radius: 3px;}"
                       "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height: 2px;}"));
    connect(this, &QTextEdit::textChanged, this, &CountingTextEdit::updateCount);
    updateCount();
}

void CountingTextEdit::updateCount()
{
    const QString text = toPlainText();
    if (text.size() > m_maxLength) {
        // Pasting up to 103 characters keeps the first 100, and the nested call writes "100/100".
        // setPlainText() also puts the cursor at the start, hence the move to the end.
        setPlainText(text.left(m_maxLength));
        moveCursor(QTextCursor::End);
        return; // setPlainText came back here with the cut text
    }
    m_counter->setText(QStringLiteral("%1/%2").arg(text.size()).arg(m_maxLength));
    placeCounter();
}

void CountingTextEdit::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    placeCounter();
}

void CountingTextEdit::contextMenuEvent(QContextMenuEvent* event)
{
    EditContextMenu::exec(this, event->globalPos(), EditContextMenu::stateOf(this), EditContextMenu::actionsOf(this),
                          false);
}

void CountingTextEdit::placeCounter()
{
    // In a field 120 high a label 20 high starts at y = 99, leaving one pixel below it.
    m_counter->setGeometry(0, height() - m_counter->height() - 1, width() - 2, m_counter->height());
}

/*
 * Shows text that can be read and scrolled while the input that would select or copy it is turned
 * away. Mouse, context-menu and listed key events are ignored before the base class sees them, so
 * Qt may offer them to the parent widget instead. Other keys go on to the base class, and gaining
 * focus resets the text cursor.
 */
#include "Settings/NoCopyPlainTextEdit.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QTextCursor>

#include <initializer_list>

namespace {
// Moving the cursor, selecting and copying: a selection would let the text be copied some other way.
const std::initializer_list<QKeySequence::StandardKey> kRefusedKeys = {
    QKeySequence::SelectAll, QKeySequence::Copy,
    QKeySequence::MoveToNextChar, QKeySequence::MoveToPreviousChar, QKeySequence::MoveToNextWord,
    QKeySequence::MoveToPreviousWord, QKeySequence::MoveToNextLine, QKeySequence::MoveToPreviousLine,
    QKeySequence::MoveToNextPage, QKeySequence::MoveToPreviousPage, QKeySequence::MoveToStartOfLine,
    QKeySequence::MoveToEndOfLine, QKeySequence::MoveToStartOfBlock, QKeySequence::MoveToEndOfBlock,
    QKeySequence::MoveToStartOfDocument, QKeySequence::MoveToEndOfDocument,
    QKeySequence::SelectNextChar, QKeySequence::SelectPreviousChar, QKeySequence::SelectNextWord,
    QKeySequence::SelectPreviousWord, QKeySequence::SelectNextLine, QKeySequence::SelectPreviousLine,
    QKeySequence::SelectNextPage, QKeySequence::SelectPreviousPage, QKeySequence::SelectStartOfLine,
    QKeySequence::SelectEndOfLine, QKeySequence::SelectStartOfBlock, QKeySequence::SelectEndOfBlock,
    QKeySequence::SelectStartOfDocument, QKeySequence::SelectEndOfDocument,
};
} // namespace

NoCopyPlainTextEdit::NoCopyPlainTextEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    // The viewport is the widget under the mouse, so the arrow has to be set there to replace the
    // text beam.
    viewport()->setCursor(Qt::ArrowCursor);
}

void NoCopyPlainTextEdit::mousePressEvent(QMouseEvent* event) { event->ignore(); }

void NoCopyPlainTextEdit::mouseReleaseEvent(QMouseEvent* event) { event->ignore(); }

// Refused separately from the press, because the base class would select the word under the mouse
// on a double click.
void NoCopyPlainTextEdit::mouseDoubleClickEvent(QMouseEvent* event) { event->ignore(); }

void NoCopyPlainTextEdit::mouseMoveEvent(QMouseEvent* event) { event->ignore(); }

void NoCopyPlainTextEdit::keyPressEvent(QKeyEvent* event)
{
    for (QKeySequence::StandardKey key : kRefusedKeys) {
        // matches() compares with the platform's own bindings, so one entry can cover several key
        // combinations, such as Ctrl+C and Ctrl+Insert for Copy on Windows.
        if (event->matches(key)) {
            event->ignore();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void NoCopyPlainTextEdit::focusInEvent(QFocusEvent* event)
{
    // textCursor() returns a copy, so the move takes effect only through setTextCursor(). Moving
    // without KeepAnchor also drops a selection set earlier.
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::End);
    setTextCursor(cursor);
    QPlainTextEdit::focusInEvent(event);
}

void NoCopyPlainTextEdit::contextMenuEvent(QContextMenuEvent* event) { event->ignore(); }

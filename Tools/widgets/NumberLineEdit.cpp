/*
 * Rewrites the text on each change into grouped digits and, separately, paints an elided version
 * while the field has no focus. formatMeetingNumber is the hub: groupDigits builds the new text,
 * and the cursor is carried over by counting digits before it and finding the same count in the
 * result. m_writing guards the write-back. Eliding touches painting only and never the stored
 * text.
 */
#include "Tools/widgets/NumberLineEdit.h"

#include "Tools/util/Utils.h"
#include "Tools/widgets/EditContextMenu.h"

#include <QContextMenuEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {
// QChar::isDigit would also accept decimal digits of other scripts.
bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
}

NumberLineEdit::NumberLineEdit(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, &NumberLineEdit::formatMeetingNumber);
}

// Only stores the values; text already in the field is regrouped at its next change.
void NumberLineEdit::setLengthLimit(bool grouping, int maxLength)
{
    m_grouping = grouping;
    m_lengthLimit = maxLength;
}

void NumberLineEdit::setElideMode(Qt::TextElideMode mode)
{
    m_elide = mode;
    update();
}

QRect NumberLineEdit::textArea() const
{
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    return contents.marginsRemoved(textMargins()).adjusted(2, 0, -2, 0);
}

// Works on displayText, so a password echo is elided as its mask characters. A text that fits
// comes back unchanged, which sends paintEvent down the normal path.
QString NumberLineEdit::shownText() const
{
    const QString text = displayText();
    if (m_elide == Qt::ElideNone || hasFocus() || text.isEmpty())
        return text;
    return fontMetrics().elidedText(text, m_elide, textArea().width());
}

void NumberLineEdit::paintEvent(QPaintEvent* event)
{
    const QString shown = shownText();
    if (shown == displayText()) {
        QLineEdit::paintEvent(event);
        return;
    }
    // Reached only for a shortened text without focus, so neither cursor nor selection has to be
    // drawn, just the style's panel and the text.
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(textArea(), int(QStyle::visualAlignment(layoutDirection(), alignment())), shown);
}

// The validator checks typed and pasted input, not setText. An empty field counts as intermediate,
// so it can still be cleared.
void NumberLineEdit::setDigitsOnly()
{
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d+")), this));
}

QString NumberLineEdit::groupDigits(const QString& text, int lengthLimit)
{
    QString digits;
    for (QChar c : text) {
        if (isAsciiDigit(c))
            digits.append(c);
    }
    // A limit of 13 keeps 11 digits and a limit of 2 keeps none. Below 2 the difference is
    // negative and nothing is cut.
    const int maxDigits = lengthLimit - 2;
    if (maxDigits >= 0 && digits.size() > maxDigits)
        digits.truncate(maxDigits);
    return Utils::formatMeetingNumber(digits);
}

int NumberLineEdit::digitsBefore(const QString& text, int position)
{
    const int end = qBound(0, position, text.size());
    int count = 0;
    for (int i = 0; i < end; ++i) {
        if (isAsciiDigit(text.at(i)))
            ++count;
    }
    return count;
}

int NumberLineEdit::positionAfterDigits(const QString& grouped, int digits)
{
    if (digits <= 0)
        return 0;
    int seen = 0;
    for (int i = 0; i < grouped.size(); ++i) {
        // The counter rises only on digits. In "123 456", 3 digits give position 3, before the
        // blank, and 4 digits give 5.
        if (isAsciiDigit(grouped.at(i)) && ++seen == digits)
            return i + 1;
    }
    return grouped.size();
}

// With newText "1234 56" and the cursor at 4, four digits stand before it; in "123 456" that is
// position 5.
int NumberLineEdit::calculateNewCursorPosition(const QString& oldText, const QString& newText,
                                               const QString& formattedText, int cursorPos)
{
    Q_UNUSED(oldText)
    return positionAfterDigits(formattedText, digitsBefore(newText, cursorPos));
}

void NumberLineEdit::formatMeetingNumber(const QString& text)
{
    if (!m_grouping || m_writing)
        return;
    // Read before the write, because setText moves the cursor to the end.
    const int cursor = cursorPosition();
    const QString grouped = groupDigits(text, m_lengthLimit);
    const int newCursor = calculateNewCursorPosition(QString(), text, grouped, cursor);
    // Writing the grouped text must not come back here; other listeners still hear about it, and the
    // order of the listeners stays as it was. An unchanged text is not written again: that would drop
    // the selection and the undo history.
    if (grouped != text) {
        m_writing = true;
        setText(grouped);
        m_writing = false;
    }
    setCursorPosition(newCursor);
}

void NumberLineEdit::contextMenuEvent(QContextMenuEvent* event)
{
    EditContextMenu::exec(this, event->globalPos(), EditContextMenu::stateOf(this), EditContextMenu::actionsOf(this),
                          true);
}

#pragma once

#include <QLineEdit>

// Line edit for meeting numbers: with grouping on, every change is reduced to its digits, cut to the
// length limit and shown in blank-separated groups while the cursor stays after the same digits.
class NumberLineEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(QString shownText READ shownText)
public:
    explicit NumberLineEdit(QWidget* parent = nullptr);

    // Grouping on or off, and the length limit of the grouped text (the join panel uses true, 13).
    void setLengthLimit(bool grouping, int maxLength);
    bool isFormatting() const { return m_grouping; }
    void setDigitsOnly();
    // A text wider than the field is drawn elided with `mode` (a folder path: in the middle) while the field
    // is not being edited; text() stays whole. Qt::ElideNone (the default) draws it as QLineEdit does.
    void setElideMode(Qt::TextElideMode mode);
    // The text as the field draws it.
    QString shownText() const;
    // Where the text is drawn: the style's contents rectangle less the text margins and QLineEdit's own
    // 2 px on each side.
    QRect textArea() const;
    // Kept for the pages that call it on their drop editors' line edits.
    void noOp() {}

    // The digits of `text` (ASCII 0-9 only), at most lengthLimit - 2 of them when the limit leaves room
    // for any, grouped as meeting numbers are.
    static QString groupDigits(const QString& text, int lengthLimit);
    // How many digits stand before `position` in `text`.
    static int digitsBefore(const QString& text, int position);
    // The position in `grouped` just after its first `digits` digits (0 for none, the end when it has fewer).
    static int positionAfterDigits(const QString& grouped, int digits);

public slots:
    void formatMeetingNumber(const QString& text);
    // The cursor position in formattedText that keeps the cursor after the digits that stood before
    // cursorPos in newText. oldText is not needed.
    int calculateNewCursorPosition(const QString& oldText, const QString& newText, const QString& formattedText,
                                   int cursorPos);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::TextElideMode m_elide = Qt::ElideNone;
    bool m_grouping = false;
    int m_lengthLimit = 0;
    bool m_writing = false;
};

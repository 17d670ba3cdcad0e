/*
 * Sizes a label for one or two lines and paints the text itself instead of leaving that to QLabel.
 * setTextFitted picks the size from the text's advance alone; each paint then decides again from
 * the real contents width and records the outcome, and the enter handler shows that record as a
 * tool tip. A tip therefore appears only after a paint that found the text too wide for one line.
 */
#include "Tools/widgets/TwoLineLabel.h"

#include <QPainter>
#include <QToolTip>

TwoLineLabel::TwoLineLabel(QWidget* parent) : QLabel(parent) {}

bool TwoLineLabel::setTextFitted(const QString& text, int maxWidth)
{
    const int advance = fontMetrics().horizontalAdvance(text);
    // With maxWidth 100, an advance of 94 stays on one line and 95 already takes two.
    const bool twoLines = !(advance + 5 < maxWidth);
    if (twoLines) {
        setMinimumWidth(maxWidth);
        setFixedHeight(40);
    } else {
        setMinimumWidth(advance + 5);
        setFixedHeight(20);
    }
    setText(text);
    return twoLines;
}

QString TwoLineLabel::cutForTwoLines(const QFontMetrics& metrics, const QString& text, int width)
{
    // Width 100 gives a budget of 160; below width 20 it is negative, and any non-empty text
    // becomes just "…".
    const int budget = 2 * width - 40;
    int sum = 0;
    for (int i = 0; i < text.size(); ++i) {
        const int advance = metrics.horizontalAdvance(text.at(i));
        if (sum + advance > budget)
            return text.left(i) + QChar(0x2026);
        sum += advance;
    }
    return text;
}

void TwoLineLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = contentsRect();
    const QFontMetrics metrics = painter.fontMetrics();
    const QString all = text();
    if (area.width() < metrics.horizontalAdvance(all)) {
        m_fullText = all;
        m_paintedText = cutForTwoLines(metrics, all, area.width());
        painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWrapAnywhere, m_paintedText);
    } else {
        m_fullText.clear();
        m_paintedText = all;
        painter.drawText(area, Qt::AlignVCenter | Qt::TextWrapAnywhere | (m_alignLeft ? Qt::AlignLeft : Qt::AlignHCenter),
                         all);
    }
}

void TwoLineLabel::enterEvent(QEvent* event)
{
    QLabel::enterEvent(event);
    if (!m_fullText.isEmpty())
        QToolTip::showText(mapToGlobal(QPoint(0, height())), m_fullText, this);
}

void TwoLineLabel::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    QToolTip::hideText();
}

#pragma once

#include <QLabel>

// A label that shows its text on one line when it fits and otherwise across two lines, cut with "…"
// when even two lines are too short; the cut text's full version is its tooltip.
class TwoLineLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TwoLineLabel(QWidget* parent = nullptr);

    // Sizes the label for the text (one line of height 20, or two of height 40 at maxWidth) and sets
    // it. True when two lines are needed.
    bool setTextFitted(const QString& text, int maxWidth);
    // How a text that fits on one line is placed: left, or centred (the default).
    void setAlignLeft(bool alignLeft) { m_alignLeft = alignLeft; }

    // The text as it did not fit at the last paint; empty when it fitted.
    QString fullText() const { return m_fullText; }
    // The text drawn at the last paint.
    QString paintedText() const { return m_paintedText; }

    // The text cut for two lines of `width`: the characters up to the first whose advance would pass
    // 2 x width - 40, then "…"; the whole text when none does.
    static QString cutForTwoLines(const QFontMetrics& metrics, const QString& text, int width);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_fullText;
    bool m_alignLeft = false;
    QString m_paintedText;
};

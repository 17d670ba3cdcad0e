/*
 * Keeps the clear text apart from what the label shows, so masking can be switched at any time
 * without measuring again.
 */
#include "Tools/widgets/PasswordLabel.h"

PasswordLabel::PasswordLabel(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

void PasswordLabel::setText(const QString& text)
{
    // The fixed width of the previous text would otherwise constrain adjustSize.
    setMinimumWidth(0);
    setMaximumWidth(QWIDGETSIZE_MAX);
    m_clearText = text;
    QLabel::setText(text);
    adjustSize();
    setFixedWidth(width() + 2);
    setMasked(m_masked);
}

void PasswordLabel::setMasked(bool masked)
{
    m_masked = masked;
    QLabel::setText(masked ? QString(m_clearText.size(), QLatin1Char('*')) : m_clearText);
}

/*
 * Switches the label to plain text in both constructors, so markup in a text is shown literally.
 */
#include "Tools/widgets/TSLabel.h"

TSLabel::TSLabel(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

TSLabel::TSLabel(const QString& text, QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setText(text);
}

TSLabel* TSLabel::setId(int id)
{
    m_id = id;
    return this;
}

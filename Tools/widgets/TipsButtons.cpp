/*
 * Assigns one or two texts to a pair of buttons without hiding either, so callers that reuse a box
 * must hide both buttons first.
 */
#include "Tools/widgets/TipsButtons.h"

#include <QPushButton>
#include <QString>

bool TipsButtons::place(QPushButton* left, QPushButton* right, const QString& firstText, const QString& secondText)
{
    if (!firstText.isEmpty() && !secondText.isEmpty()) {
        left->setText(firstText);
        left->show();
        right->setText(secondText);
        right->show();
        return true;
    }
    if (firstText.isEmpty() && secondText.isEmpty())
        return false;
    right->setText(firstText.isEmpty() ? secondText : firstText);
    right->show();
    return true;
}

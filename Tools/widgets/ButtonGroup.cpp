/*
 * Links rows through their checkClicked signal and holds them by guarded pointers, so a row
 * deleted elsewhere simply drops out of buttons().
 */
#include "Tools/widgets/ButtonGroup.h"

#include "Tools/widgets/LabelWithButton.h"

ButtonGroup::ButtonGroup() : QObject(nullptr) {}

void ButtonGroup::addButton(LabelWithButton* button)
{
    if (!button)
        return;
    if (button->isChecked()) {
        m_hasChecked = true;
        if (m_exclusive) {
            // Runs before the new row is appended, so the new row keeps its own check mark.
            for (LabelWithButton* other : buttons())
                other->setChecked(false);
        }
    }
    m_buttons.append(button);
    const QList<LabelWithButton*> members = buttons();
    // The list cannot be empty here, because the row just appended is alive.
    if (!m_hasChecked)
        members.first()->setChecked(true);
    connect(button, &LabelWithButton::checkClicked, this, [this, button] { onChecked(button); });
}

// Affects later additions and clicks only; rows already checked stay as they are.
ButtonGroup* ButtonGroup::setExclusive(bool exclusive)
{
    m_exclusive = exclusive;
    return this;
}

QList<LabelWithButton*> ButtonGroup::buttons() const
{
    QList<LabelWithButton*> alive;
    for (const QPointer<LabelWithButton>& b : m_buttons) {
        if (b)
            alive.append(b);
    }
    return alive;
}

void ButtonGroup::onChecked(LabelWithButton* button)
{
    button->setChecked(true);
    if (!m_exclusive)
        return;
    for (LabelWithButton* other : buttons()) {
        if (other != button)
            other->setChecked(false);
    }
}

#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class LabelWithButton;

// Keeps check-mark rows together; when exclusive, checking one unchecks the others.
class ButtonGroup : public QObject
{
    Q_OBJECT
public:
    ButtonGroup();

    // A checked row unchecks the rows added before it (when exclusive); while none was ever added
    // checked, the first row is checked.
    void addButton(LabelWithButton* button);
    ButtonGroup* setExclusive(bool exclusive);
    QList<LabelWithButton*> buttons() const;

private:
    void onChecked(LabelWithButton* button);

    QList<QPointer<LabelWithButton>> m_buttons;
    bool m_exclusive = false;
    bool m_hasChecked = false;
};

/*
 * Limits what a line edit accepts as a contact's or group's name, using Qt's own validator and
 * length limit.
 */
#include "Book/ContactNameInput.h"

#include "Tools/widgets/CLineEdit.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

void ContactNameInput::apply(QLineEdit* edit, int maxLength)
{
    // The edit is the validator's parent and deletes it with itself.
    edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^[\\x{4E00}-\\x{9FA5}a-zA-Z0-9\\s]+$")), edit));
    edit->setMaxLength(maxLength);
    if (auto* clearing = qobject_cast<CLineEdit*>(edit))
        clearing->setClearButtonEnabled(true);
}

/*
 * Prepares the line edits that the account windows share, called once per field from their
 * constructors.
 */
#include "Settings/AccountFields.h"

#include "Tools/widgets/CLineEdit.h"

#include <QPalette>
#include <QRegExp>
#include <QRegExpValidator>

void AccountFields::style(CLineEdit* field)
{
    field->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette palette = field->palette();
    palette.setColor(QPalette::PlaceholderText, QColor(142, 152, 180));
    field->setPalette(palette);
    field->setClearButtonEnabled(true);
}

void AccountFields::takeSixDigits(QLineEdit* field)
{
    // A partial entry such as "123" is allowed to stand while typing, so submitting still needs
    // its own check. The field owns the validator.
    field->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("^\\d{6}$")), field));
    field->setMaxLength(6);
}

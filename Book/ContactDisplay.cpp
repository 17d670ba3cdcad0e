/*
 * Prepares personal data for display in contact rows, masking plain numbers and keeping service
 * texts from being read as markup.
 */
#include "Book/ContactDisplay.h"

#include "Tools/util/Utils.h"

#include <QLabel>
#include <QRegularExpression>

namespace ContactDisplay {

QString maskedMobile(const QString& mobile)
{
    // Compiled once and reused. The anchors demand that the whole text be digits, so a number with
    // a plus sign or a blank, such as "+8613800", is left unmasked.
    static const QRegularExpression digits(QStringLiteral("\\A\\d*\\z"));
    return digits.match(mobile).hasMatch() ? Utils::maskText(mobile) : mobile;
}

void setPlainText(QLabel* label, const QString& shown, const QString& whole)
{
    // Set before the text, because a label's default format would render a name like "<b>x</b>" as
    // rich text.
    label->setTextFormat(Qt::PlainText);
    label->setText(shown);
    label->setToolTip(Utils::plainToolTip(whole));
}

} // namespace ContactDisplay

#pragma once

#include <QString>

class QLabel;

// How the contact rows show what the service sends about a person.
namespace ContactDisplay {

// A number of digits only (the empty one included) is masked; anything else shows as sent.
QString maskedMobile(const QString& mobile);
// Service texts are shown as typed: plain text in the label, the whole text as a plain tool tip.
void setPlainText(QLabel* label, const QString& shown, const QString& whole);

} // namespace ContactDisplay

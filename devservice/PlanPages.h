#pragma once

#include <QByteArray>
#include <QString>

// The service's plan pages as the client's plan dialog shows them: the plan choice ("/pc/iot/index") and
// the order management ("/pc/iot/order"). Their buttons talk to the dialog through the page bridge:
//   "buy"    opens the payment card and greys the dialog out ("blackOn", the close button held)
//   "paid"   closes the card and restores the dialog ("blackOff")
//   "copy"   puts the order number on the clipboard ("writeText" with {"orderNo", "source"}: the first
//            key in sort order is the number)
// The order page lists the orders of the account with a copy button per order.
class PlanPages
{
public:
    static QByteArray mall();
    static QByteArray order();
    // The order number the pages show (the first order of the order page).
    static QString orderNumber() { return QStringLiteral("TS202612170001"); }
};

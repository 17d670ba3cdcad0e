/*
 * Forwards business-type questions to the BusinessTypes table and adds a phone-number test, the
 * lookup address that depends on that test, and a bulk append of blank list rows; it keeps no
 * state of its own.
 */
#include "Book/AddrBookTools.h"

#include "Model/BusinessTypes.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/net/ServicePaths.h"

#include <QListWidget>
#include <QRegularExpression>
#include <QStringList>

AddrBookTools::AddrBookTools(QObject* parent) : QObject(parent) {}

QString AddrBookTools::businessTypeName(const QStringList& businessTypes, bool display)
{
    return BusinessTypes::name(businessTypes, display);
}

bool AddrBookTools::hasMeetingBusinessType(const QStringList& businessTypes)
{
    return BusinessTypes::hasMeetingType(businessTypes);
}

bool AddrBookTools::isPhoneNumber(const QString& text)
{
    // Built once and kept for later calls. Nine digits or a leading plus sign fail; ten plain
    // digits match.
    static const QRegularExpression phone(QStringLiteral("^\\d{10,20}$"));
    return phone.match(text).hasMatch();
}

QString AddrBookTools::numberLookupAddress(const QString& number)
{
    if (!isPhoneNumber(number))
        return QString();
    return ServiceAddress::current().path(ServicePaths::contactUser).segment(number).path(QStringLiteral("/simple/info")).toString();
}

QString AddrBookTools::businessTypeToBtype(const QString& code)
{
    return BusinessTypes::toBtype(code);
}

QString AddrBookTools::btypeToBusinessType(const QString& btype)
{
    return BusinessTypes::fromBtype(btype);
}

QString AddrBookTools::businessTypeFromJson(const QString& jsonText)
{
    return BusinessTypes::fromJson(jsonText);
}

int AddrBookTools::appendBlankRows(QListWidget* list, int count)
{
    // Read before the insertion, because the count grows with it: a list of 50 rows given 20 more
    // returns 50, and the new rows are 50 to 69.
    const int first = list->count();
    QStringList blanks;
    blanks.reserve(count);
    for (int i = 0; i < count; ++i)
        blanks << QString();
    list->insertItems(first, blanks);
    return first;
}

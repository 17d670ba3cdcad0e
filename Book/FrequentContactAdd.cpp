/*
 * Turns a contact and a caller-chosen name into the body that adds it to the frequent contacts.
 */
#include "Book/FrequentContactAdd.h"

#include "Book/SignedInUser.h"
#include "Tools/net/ServicePaths.h"

#include <QJsonArray>

const QString FrequentContactAdd::kPath = ServicePaths::contactPrivateAdd;

QJsonObject FrequentContactAdd::body(const EnterpriseContactBean& contact, const QString& name)
{
    // The name is the argument, not contact.userName; the group id is read from the signed-in user
    // at call time.
    const QJsonObject one{{QStringLiteral("mobile"), contact.mobile},
                          {QStringLiteral("email"), contact.email},
                          {QStringLiteral("name"), name},
                          {QStringLiteral("groupId"), SignedInUser::frequentGroupId()}};
    return {{QStringLiteral("privateGroupUserAddList"), QJsonArray{one}}};
}

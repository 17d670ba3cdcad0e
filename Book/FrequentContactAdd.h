#pragma once

#include "Book/EnterpriseContactBean.h"

#include <QJsonObject>
#include <QString>

// The request that adds one contact to the user's frequent contacts: one object of four texts under
// "privateGroupUserAddList", in the user's frequent-contacts group.
class FrequentContactAdd
{
public:
    static const QString kPath; // ServicePaths::contactPrivateAdd
    static QJsonObject body(const EnterpriseContactBean& contact, const QString& name);
};

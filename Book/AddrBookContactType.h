#pragma once

#include <QMetaType>

// Where a clicked contact comes from; the contact card branches on it.
enum AddrBookContactType {
    MyContact = 0,
    GroupContact = 1,
    EnterpriseContact = 2,
    EnterpriseGroupContact = 3,
    OtherContact = 4,
    GlobalSearchContact = 5,
};
Q_DECLARE_METATYPE(AddrBookContactType)

#pragma once

#include <QMetaType>

// The level of the enterprise directory a list shows and a crumb leads to.
enum BookCompanyGroupType {
    TypeOrgGroups = 0,      // the enterprise groups
    TypeEnterprises = 1,    // the enterprises of one group
    TypeEnterpriseRoot = 2, // the top departments of one enterprise
    TypeDepartment = 3,     // the sub-departments and members of one department
};
Q_DECLARE_METATYPE(BookCompanyGroupType)

#pragma once

#include <QString>

// The names that the contact picker's files share: the tags of its requests, the categories of its rows
// and the directory's ids.
namespace AddrBookMultiSelectNames {

// Request tags.
inline const QString kDepartments = QStringLiteral("DEPARTMENTS");
inline const QString kGroups = QStringLiteral("GROUPS");
inline const QString kMembers = QStringLiteral("MEMBERS");
inline const QString kCompanyGroups = QStringLiteral("COMPANYGROUPLIST");
inline const QString kCompanies = QStringLiteral("COMPANYLIST");
inline const QString kGlobalSearch = QStringLiteral("GLOBAL_SEARCH");
inline const QString kNetworkSearch = QStringLiteral("GLOBALSEARCH_NETWORK");
inline const QString kAddNewMember = QStringLiteral("HTTP_AddNewMember");

// Row categories: frequent contacts, personal groups, the company directory, enterprise groups.
inline const QString kPerson = QStringLiteral("PERSON");
inline const QString kGroup = QStringLiteral("GROUP");
inline const QString kEnterprise = QStringLiteral("ENTERPRISE");
inline const QString kCompanyGroup = QStringLiteral("COMPANYGROUP");

// The top of a directory, and no department.
inline const QString kTop = QStringLiteral("0");
inline const QString kNoDepartment = QStringLiteral("-1");

inline const QString kSearchIcon = QStringLiteral(":/res/main/meet/meet_plan/search.png");
// Search hits shown per category at first, and added by each "more".
constexpr int kShownStep = 3;

inline const QString kConfirmDimmed = QStringLiteral("width: 80px;height: 36px;background-color: rgba(8,148,247,0.50);border-radius: 4px;"
                                                     "font-size: 14px;font-weight: 400;color: #FFFFFF;line-height: 22px;");

} // namespace AddrBookMultiSelectNames

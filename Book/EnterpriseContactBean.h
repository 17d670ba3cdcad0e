#pragma once

#include <QString>

// A contact of the enterprise directory, copied by value. Members are named after their JSON keys.
struct EnterpriseContactBean
{
    QString businessType;
    QString account;
    QString userName;
    QString departmentId;
    QString departmentName;
    QString email;
    QString enterpriseId;
    QString enterpriseName;
    QString mobile;
    QString userId;
};

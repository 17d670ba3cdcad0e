#pragma once

#include "Book/GroupBean.h"

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

// A contact of the address book as the service describes it, copied by value. Members are named after
// their JSON keys. Texts read from JSON are null when their key is absent or not a string; a
// default-constructed record has empty, non-null texts.
struct EnterpriseContactBean
{
    EnterpriseContactBean();
    explicit EnterpriseContactBean(const QJsonObject& json);
    // The thirteen fields a group member has; the others keep their defaults.
    explicit EnterpriseContactBean(const GroupBean& member);

    // Overwrites every field the service sends. The codes become exactly the answer's: a member re-read
    // after losing a business type must not keep offering it. `isLeader` and `contactFrom` stay.
    void fromJson(const QJsonObject& json);
    void setData(const EnterpriseContactBean& contact) { *this = contact; }
    // A blank id counts: only an empty one is invalid.
    bool isValid() const { return !userId.isEmpty(); }
    GroupBean toGroupBean() const;

    QString orgGroupId;
    QStringList businessTypes;
    bool isClient = false;
    QString departmentId;
    QString departmentName;
    QString email;
    QString id;
    bool isInvite = false;
    int meetingControlLevel = 0;
    QString mobile;
    bool openLive = false;
    QString userId;
    QString userName;
    QString account;
    QString enterpriseId;
    QString enterpriseName;
    QString position;
    QString memberId;
    QString groupName;
    QString groupId;
    bool isLeader = false; // only from a group member, never from JSON
    bool inPrivateAddressBook = false;
    bool canEdit = false;
    bool notifySwitch = false;
    QString deviceType;
    QString corpId;
    // Where the directory pages took the contact from (such as "ENTERPRISE"); set by them only, neither
    // read from JSON nor carried by the conversions.
    QString contactFrom;
};
Q_DECLARE_METATYPE(EnterpriseContactBean)
Q_DECLARE_METATYPE(QList<EnterpriseContactBean>)

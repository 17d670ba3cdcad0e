#pragma once

#include "Book/GroupBean.h"
#include "Model/AttendeeParam.h"

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

// A contact picked in the contact picker. Texts read from JSON are null when their key is absent or not a
// string (the picker tells a member without corporation id by a null `corpId`); a default-constructed
// member has empty, non-null texts.
struct CMember
{
    CMember();
    explicit CMember(const QJsonObject& json);
    // Name, phone, account id, e-mail and corporation id only: the member holds no business types.
    explicit CMember(const AttendeeParam& attendee);
    explicit CMember(const GroupBean& member);

    // Carries no business types; leader, edit, client flags and control level keep their defaults.
    GroupBean toGroupBean() const;

    QString account;
    QString userName;
    QString mobile;
    QString userId;
    QString email;
    QString deviceType;
    QStringList businessTypes; // business-type codes, such as "DESKTOP_CLIENT"
    bool isInvite = false;
    QString groupId;
    QString groupName;
    QString departmentId;
    QString departmentName;
    QString enterpriseId;
    QString enterpriseName;
    QString corpId;
};
Q_DECLARE_METATYPE(CMember)
Q_DECLARE_METATYPE(QList<CMember>)

// One attendee (with its defaults) per member: account id = userId, name = userName, phone = mobile,
// business type = the member's first known code (else its first code), e-mail and corporation id.
QList<AttendeeParam> attendeesFromMembers(const QList<CMember>& members);
// One member per attendee, through CMember(const AttendeeParam&).
QList<CMember> membersFromAttendees(const QList<AttendeeParam>& attendees);
// One group member per member, through CMember::toGroupBean.
QList<GroupBean> groupBeansFromMembers(const QList<CMember>& members);

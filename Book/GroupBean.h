#pragma once

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

// One member of a personal group as the group pages pass it around. Texts read from JSON are null when
// their key is absent or not a string; a default-constructed record has empty, non-null texts.
struct GroupBean
{
    GroupBean();
    explicit GroupBean(const QJsonObject& json);

    QString groupId;
    QString groupName;
    bool isLeader = false;
    QString mobile;
    QString userId;
    QString userName;
    bool canEdit = false;
    bool isClient = false;
    bool isInvite = false;
    int meetingControlLevel = 0;
    QStringList businessTypes;
    QString deviceType;
    QString corpId;
};
Q_DECLARE_METATYPE(GroupBean)
Q_DECLARE_METATYPE(QList<GroupBean>)

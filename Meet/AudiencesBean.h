#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>

// One viewer granted access to a seminar's live stream.
class AudiencesBean : public QObject
{
    Q_OBJECT
public:
    explicit AudiencesBean(QObject* parent = nullptr);
    // Reads all seventeen keys, present or not.
    AudiencesBean(const QJsonObject& json, QObject* parent = nullptr);

    // All seventeen keys.
    QJsonObject toJson() const;

    QString account;
    QString accountName;
    QString accountRole;
    QStringList businessKeys;
    QString contactFrom;
    bool crossEnterpriseInviteSwitch = false;
    QString departmentId;
    QString departmentName;
    QString deviceType;
    QString emile;
    QString enterpriseId;
    QString enterpriseName;
    QString grade;
    bool livePrivilege = false;
    QString mobile;
    bool notifySwitch = false;
    QString userId;
};

#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>

struct EnterpriseContactBean;

// One invited attendee of a seminar. The first eighteen members are what the service reports; the last five
// are the short form that the client sends, set by the bean's owner.
class AttendeeBean : public QObject
{
    Q_OBJECT
public:
    explicit AttendeeBean(QObject* parent = nullptr);
    // Reads the eighteen reported keys, present or not; a missing or non-text "enterpriseId" is read as a
    // whole number ("0" when there is none).
    AttendeeBean(const QJsonObject& json, QObject* parent = nullptr);
    AttendeeBean(const EnterpriseContactBean& contact, QObject* parent = nullptr);

    // {"accountId", "name", "appId", "role", "type"}, all strings.
    QJsonObject toJson() const;

    QString account;
    QString userName;
    QStringList businessKeys;
    QString contactFrom;
    QString contactType;
    QString departmentId;
    QString departmentName;
    QString deviceType;
    QString emile; // a key of its own, besides "email"
    QString email;
    QString enterpriseId;
    QString enterpriseName;
    QString mobile;
    bool notifySwitch = false;
    QString userId;
    QString perUserName;
    bool livePrivilege = false;
    QString inviteStatus;
    QString accountId;
    QString appId;
    QString name;
    QString role;
    QString type;
};

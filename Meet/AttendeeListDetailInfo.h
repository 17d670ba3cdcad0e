#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>

// One participant of a running meeting with its rights and states.
class AttendeeListDetailInfo : public QObject
{
    Q_OBJECT
public:
    explicit AttendeeListDetailInfo(QObject* parent = nullptr);
    AttendeeListDetailInfo(const QJsonObject& json, QObject* parent = nullptr);

    // Reads every member again from `json`; the business keys are replaced, so removed rights go.
    void fromJson(const QJsonObject& json);

    bool assistDisplay = false;
    bool assistStatus = false;
    QString account = QLatin1String("");
    QString attendeeId;
    QString userName;
    QString attendeeRole;
    bool attendeeStatus = false;
    bool broadcastDisplay = false;
    bool broadcastStatus = false;
    QStringList businessKeys;
    QString deviceType;
    bool listenDisplay = false;
    bool listenStatus = false;
    bool rollCallDisplay = false;
    bool rollCallStatus = false;
    bool speakDisplay = false;
    bool speakStatus = false;
    bool switchChairmanDisplay = false;
    bool appVideoStatus = false;
    QString memberUri;
    QString userId = QLatin1String("");
    bool handUp = false;
    bool canSpeak = false;
    bool audioStatus = false;
    QString mediaType;
};

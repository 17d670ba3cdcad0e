#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

// Online counters of a running meeting for each kind of participant, as texts.
class onlineAttendeeCountInfo : public QObject
{
    Q_OBJECT
public:
    explicit onlineAttendeeCountInfo(QObject* parent = nullptr);
    onlineAttendeeCountInfo(const QJsonObject& json, QObject* parent = nullptr);

    // Reads every member again from `json`.
    void fromJson(const QJsonObject& json);

    // "offline", "online" and "total" of each group object.
    QString appAttendeeOffline, appAttendeeOnline, appAttendeeTotal;       // "appAttendeeOnlineDo"
    QString appAudienceOffline, appAudienceOnline, appAudienceTotal;       // "appAudienceOnlineDo"
    QString appQueuerOffline, appQueuerOnline, appQueuerTotal;             // "appQueuerOnlineDo"
    QString attendeeOffline, attendeeOnline, attendeeTotal;                // "attendeeOnlineDo"
    QString audienceOffline, audienceOnline, audienceTotal;                // "audienceOnlineDo"
    QString hdAttendeeOffline, hdAttendeeOnline, hdAttendeeTotal;          // "hdAttendeeOnlineDo"
    QString hdAudienceOffline, hdAudienceOnline, hdAudienceTotal;          // "hdAudienceOnlineDo"
    QString hdQueuerOffline, hdQueuerOnline, hdQueuerTotal;                // "hdQueuerOnlineDo"
    QString queuerOffline, queuerOnline, queuerTotal;                      // "queuerOnlineDo"
    QString attendeeHandUp;
    QString audienceHandUp;
    QString offline;
    QString online;
    QString total;
};

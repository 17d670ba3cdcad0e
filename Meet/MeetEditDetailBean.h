#pragma once

#include "Meet/AttendeeBean.h"
#include "Meet/LiveDtoBean.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QString>

#include <memory>

// One seminar as it is booked, modified or loaded for editing. The attendee beans are shared with the
// seminar form's own list and live as long as either holds them; the live-stream block is the record's own.
class MeetEditDetailBean : public QObject
{
    Q_OBJECT
public:
    explicit MeetEditDetailBean(QObject* parent = nullptr);
    // Reads a seminar detail answer's top-level object; every key is looked up, present or not, except
    // "personalMeetingNumber", which is never read. "meetingPasswd" arrives encrypted by the service.
    MeetEditDetailBean(const QJsonObject& json, QObject* parent = nullptr);
    ~MeetEditDetailBean() override;

    // The seminar body; "attendees" only with attendees, "liveDto" only with a live-stream block,
    // "personalMeeting" and its number only when it is set. The password goes as it is held.
    QJsonObject toJson() const;

    bool assistPreempt = false;
    QList<QSharedPointer<AttendeeBean>> attendeeList; // read from "attendeeList", written as "attendees"
    bool audioTransStatus = false;
    int duration = 0; // minutes
    std::unique_ptr<LiveDtoBean> liveDto;
    QString meetingContent;
    QString meetingMode;      // "VIDEO"
    QString meetingPasswd;    // plain after reading; encrypted by the form before writing
    QString meetingStartTime; // "yyyy-MM-dd HH:mm:ss" in the seminar's zone
    QString meetingTheme;     // subject
    QString meetingType;      // "PRECONTRACT"
    bool mute = false;
    bool silentJoin = false;
    bool recall = false;
    QString meetingStatus; // "WAIT"
    QString meetingSort;   // "SEMINAR"
    bool watermark = false;
    bool waitingRoom = false;
    bool creatorCanSpeak = false;
    bool creatorCanVideo = false;
    bool personalMeeting = false;
    QString personalMeetingNumber = QLatin1String("");
    QString timeZone;
};

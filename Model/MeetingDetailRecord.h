#pragma once

#include "Model/ConfConfigRecord.h"
#include "Model/CycleParamsRecord.h"
#include "Model/RecordFileRecord.h"
#include "Model/AttendeeParam.h"

#include <QJsonObject>
#include <QList>
#include <QString>

class MeetingBean;

// The "meeting" object of a meeting detail answer, every key under its own name. The reader converts a key
// only when the object has it; a missing key keeps the initial value.
class MeetingDetailRecord
{
public:
    MeetingDetailRecord();

    // Numbers and flags back to their initial values (-1 for transmitDone and recordDone), meetingFrom "QX",
    // linkType "H5"; other texts, the lists and the nested records stay.
    void setDefaults();

    static MeetingDetailRecord fromJson(const QJsonObject& meeting);
    // One "partAttendeeInfo" element: the attendee's defaults, then six keys read whether present or not.
    static AttendeeParam readPartAttendee(const QJsonObject& element);

    QString generalPassword() const { return m_generalPassword; }
    void setGeneralPassword(const QString& password) { m_generalPassword = password; }
    bool isParticipantTypeZero() const { return participantType == 0; }

    // The invitation data of `bean` from this record. The times are read in the record's own zone; the
    // given zone only stands in for a record without one.
    void fillMeetingBean(MeetingBean& bean, const QString& timeZoneId) const;

    QString meetingId;
    QString conferenceId;
    QString subject;
    int size = 0;
    QString timeZoneID; // zone of startTime and endTime
    QString startTime;  // "yyyy-MM-dd HH:mm" in answers; epoch milliseconds in a modify request
    QString endTime;
    QString mediaTypes;
    QString conferenceState;
    QString language;
    QString accessNumber;
    QString chairPassword;
private:
    QString m_generalPassword;
public:
    QString userUUID;
    QString scheduserName;
    int conferenceType = 0;
    QString confType;
    CycleParamsRecord cycleParams;
    int isAutoMute = 0; // a number here; a flag inside confConfigInfo
    int isAutoRecord = 0;
    QString chairJoinUri;
    QString guestJoinUri;
    QString audienceJoinUri;
    int recordType = 0;
    QString auxAddress;
    QString liveAddress;
    int recordAuxStream = 0;
    int recordAuthType = 0;
    QString liveUrl;
    ConfConfigRecord confConfigInfo;
    int vmrFlag = 0;
    int participantCount = 0;
    bool isHasRecordFile = false;
    QString vmrConferenceId;
    QString confUUID;
    QList<AttendeeParam> partAttendeeInfo;
    int terminlCount = 0;
    int normalCount = 0;
    QString deptName;
    QString role;
    int multiStreamFlag = 0;
    bool webinar = false;
    int onlineAttendeeAmount = 0;
    QString confMode;
    bool scheduleVmr = false;
    QString vmrID;
    int concurrentParticipants = 0;
    bool supportSimultaneousInterpretation = false;
    QString creatorName;
    bool isCreator = false;
    bool isChair = false;
    QString meetingContent;
    QString joinDateTime;
    qint64 joinDuration = 0;
    QString meetingFrom;
    int autoRecord = 0;
    int transmitDone = -1; // -1: not in the answer
    int recordDone = -1;
    QList<RecordFileRecord> records;
    QString linkType;
    int participantType = 0;
};

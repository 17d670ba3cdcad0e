/*
 * Turns the "meeting" object of a detail answer into a record and copies the record's invitation
 * data into a MeetingBean. fromJson starts from the defaults and overwrites a member only when its
 * key is present, using the converter that matches the JSON type expected for that key. Nested
 * objects and lists are built by their own records' readers. fillMeetingBean then converts the
 * wall-clock times to epoch seconds and clears what the record cannot supply.
 */
#include "Model/MeetingDetailRecord.h"

#include "Model/MeetingBean.h"
#include "Model/MeetJson.h"
#include "Tools/util/DateTime.h"

#include <QJsonArray>

// The member initialisers leave meetingFrom and linkType empty; this call gives them "QX" and
// "H5".
MeetingDetailRecord::MeetingDetailRecord() { setDefaults(); }

void MeetingDetailRecord::setDefaults()
{
    size = 0;
    conferenceType = 0;
    isAutoMute = 0;
    isAutoRecord = 0;
    recordType = 0;
    recordAuxStream = 0;
    recordAuthType = 0;
    vmrFlag = 0;
    participantCount = 0;
    isHasRecordFile = false;
    terminlCount = 0;
    normalCount = 0;
    multiStreamFlag = 0;
    webinar = false;
    onlineAttendeeAmount = 0;
    scheduleVmr = false;
    concurrentParticipants = 0;
    supportSimultaneousInterpretation = false;
    isCreator = false;
    isChair = false;
    joinDuration = 0;
    meetingFrom = QStringLiteral("QX");
    autoRecord = 0;
    transmitDone = -1;
    recordDone = -1;
    linkType = QStringLiteral("H5");
    participantType = 0;
}

AttendeeParam MeetingDetailRecord::readPartAttendee(const QJsonObject& element)
{
    AttendeeParam a;
    // Members without a key below keep these defaults.
    a.setDefaults();
    a.name = element.value(QLatin1String("name")).toString();
    a.phone = element.value(QLatin1String("phone")).toString();
    // Role and mute flag are expected as text here: "1" gives 1, but a JSON 1 gives 0.
    // ParticipantInfoRecord reads the same two keys as JSON numbers.
    a.role = MeetJson::numberInText(element.value(QLatin1String("role")));
    a.isMute = MeetJson::flagInText(element.value(QLatin1String("isMute")));
    // Taken directly from its key, whereas ParticipantInfoRecord derives the type from
    // "extendedField".
    a.type = element.value(QLatin1String("type")).toString();
    a.extendedField = element.value(QLatin1String("extendedField")).toString();
    return a;
}

MeetingDetailRecord MeetingDetailRecord::fromJson(const QJsonObject& o)
{
    using J = MeetJson;
    MeetingDetailRecord r;
    // These helpers fix the converter for each key. A wrong choice raises no error: `number` on
    // "12" and `numberInText` on 12 both store 0, replacing the default.
    auto text = [&o](const char* key, QString& member) { J::readIfPresent(o, QLatin1String(key), member, J::text); };
    auto flag = [&o](const char* key, bool& member) { J::readIfPresent(o, QLatin1String(key), member, J::flag); };
    auto number = [&o](const char* key, int& member) { J::readIfPresent(o, QLatin1String(key), member, J::number); };
    auto numberInText = [&o](const char* key, int& member) {
        J::readIfPresent(o, QLatin1String(key), member, J::numberInText);
    };
    text("meetingId", r.meetingId);
    text("conferenceId", r.conferenceId);
    text("subject", r.subject);
    numberInText("size", r.size);
    text("timeZoneID", r.timeZoneID);
    text("startTime", r.startTime);
    text("endTime", r.endTime);
    text("mediaTypes", r.mediaTypes);
    text("conferenceState", r.conferenceState);
    text("language", r.language);
    text("accessNumber", r.accessNumber);
    text("chairPassword", r.chairPassword);
    text("generalPassword", r.m_generalPassword);
    text("userUUID", r.userUUID);
    text("scheduserName", r.scheduserName);
    numberInText("conferenceType", r.conferenceType);
    text("confType", r.confType);
    // A present key that holds null or a non-object is read as an empty object, so the nested
    // reader still runs.
    J::readIfPresent(o, QLatin1String("cycleParams"), r.cycleParams,
                     [](const QJsonValue& v) { return CycleParamsRecord::fromJson(v.toObject()); });
    number("isAutoMute", r.isAutoMute);
    number("isAutoRecord", r.isAutoRecord);
    text("chairJoinUri", r.chairJoinUri);
    text("guestJoinUri", r.guestJoinUri);
    text("audienceJoinUri", r.audienceJoinUri);
    numberInText("recordType", r.recordType);
    text("auxAddress", r.auxAddress);
    text("liveAddress", r.liveAddress);
    numberInText("recordAuxStream", r.recordAuxStream);
    numberInText("recordAuthType", r.recordAuthType);
    text("liveUrl", r.liveUrl);
    J::readIfPresent(o, QLatin1String("confConfigInfo"), r.confConfigInfo,
                     [](const QJsonValue& v) { return ConfConfigRecord::fromJson(v.toObject()); });
    number("vmrFlag", r.vmrFlag);
    number("participantCount", r.participantCount);
    flag("isHasRecordFile", r.isHasRecordFile);
    text("vmrConferenceId", r.vmrConferenceId);
    text("confUUID", r.confUUID);
    // A present key replaces the whole list, and null empties it. An element that is no object
    // still adds a row, with empty texts, role 0 and no mute.
    J::readIfPresent(o, QLatin1String("partAttendeeInfo"), r.partAttendeeInfo, [](const QJsonValue& v) {
        QList<AttendeeParam> list;
        for (const QJsonValue& element : v.toArray())
            list.append(readPartAttendee(element.toObject()));
        return list;
    });
    numberInText("terminlCount", r.terminlCount);
    numberInText("normalCount", r.normalCount);
    text("deptName", r.deptName);
    text("role", r.role);
    numberInText("multiStreamFlag", r.multiStreamFlag);
    flag("webinar", r.webinar);
    numberInText("onlineAttendeeAmount", r.onlineAttendeeAmount);
    text("confMode", r.confMode);
    flag("scheduleVmr", r.scheduleVmr);
    text("vmrID", r.vmrID);
    numberInText("concurrentParticipants", r.concurrentParticipants);
    flag("supportSimultaneousInterpretation", r.supportSimultaneousInterpretation);
    text("creatorName", r.creatorName);
    flag("isCreator", r.isCreator);
    flag("isChair", r.isChair);
    text("meetingContent", r.meetingContent);
    text("joinDateTime", r.joinDateTime);
    // This converter accepts both forms, so 90 and "90" give 90.
    J::readIfPresent(o, QLatin1String("joinDuration"), r.joinDuration, J::longNumber);
    text("meetingFrom", r.meetingFrom);
    number("autoRecord", r.autoRecord);
    // A present null gives 0, not the initial -1, so a missing key can be told from an unusable
    // value.
    number("transmitDone", r.transmitDone);
    number("recordDone", r.recordDone);
    J::readIfPresent(o, QLatin1String("records"), r.records, [](const QJsonValue& v) {
        QList<RecordFileRecord> list;
        for (const QJsonValue& element : v.toArray())
            list.append(RecordFileRecord(element.toObject()));
        return list;
    });
    text("linkType", r.linkType);
    number("participantType", r.participantType);
    return r;
}

void MeetingDetailRecord::fillMeetingBean(MeetingBean& bean, const QString& timeZoneId) const
{
    // Only inviteInfo is written, and its confAltId is not touched; joinedConferenceId and detail
    // of the bean stay as well.
    MeetingInviteInfo& info = bean.inviteInfo;
    info.conferenceId = conferenceId;
    // Any non-zero flag makes displayNumber return vmrConferenceId, even when that is empty.
    info.hasVmrNumber = vmrFlag != 0;
    info.vmrConferenceId = vmrConferenceId;
    info.chairJoinUri = chairJoinUri;
    info.guestJoinUri = guestJoinUri;
    info.audienceJoinUri = audienceJoinUri;
    info.subject = subject;
    info.timeZoneID = timeZoneID;
    info.webinar = webinar;
    // The record's times are wall-clock times of its own zone; every caller passes "56", which would shift
    // the times of a meeting booked in another zone.
    const QString zone = timeZoneID.isEmpty() ? timeZoneId : timeZoneID;
    // The times must be in the answer's text form here; a record prepared for a modify request
    // holds epoch milliseconds, which do not fit this pattern.
    const QString pattern = QStringLiteral("yyyy-MM-dd HH:mm");
    info.startSecs = DateTime::toUtcSecs(startTime, zone, pattern);
    info.endSecs = DateTime::toUtcSecs(endTime, zone, pattern);
    info.chairPassword = chairPassword;
    info.generalPassword = m_generalPassword;
    // This record has no audience password. One left from an earlier meeting would appear in the
    // invitation and let audienceRandom add a random to the audience link.
    info.audiencePassword.clear();
    // Drops the role held in an earlier meeting.
    info.selfRole = 0;
}

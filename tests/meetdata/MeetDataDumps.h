/*
 * Turns meeting records into Qt JSON values, one inline function per record type, copying values
 * as they stand with no defaults filled in and no checks on content. The functions hold no state
 * and take const input, so they can be called in any order. Larger records are built from smaller
 * ones: meeting() calls cycle(), partAttendee() and recordFile(), and seminar() calls
 * attendeeBean() and live(). The other functions stand alone. Keys are string literals with no
 * link to the members, so a renamed member keeps its old key and a new member is absent until a
 * pair is added by hand.
 */
#pragma once

#include "Meet/AttendeeBean.h"
#include "Meet/AttendeeListDetailInfo.h"
#include "Meet/AttendeeStatusItem.h"
#include "Meet/MeetDetailBean.h"
#include "Meet/MeetEditDetailBean.h"
#include "Model/MeetingDetailRecord.h"
#include "Meet/MeetingListItem.h"
#include "Meet/onlineAttendeeCountInfo.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

// What the meeting records hold, as JSON under the members' keys, for the independent reading in
// meetdata_oracle.py and for the conversion tables. Writers are not dumped: their own output is compared.
namespace MeetDataDumps {

// Flat record, so each pair needs nothing more than the implicit conversion to QJsonValue.
// QJsonObject keeps its keys sorted, which means the order of the pairs here never shows in the
// result and can be changed freely.
inline QJsonObject listItem(const MeetingListItem& i)
{
    return {{"conferenceId", i.conferenceId}, {"subject", i.subject}, {"meetingContent", i.meetingContent},
            {"startTime", i.startTime}, {"endTime", i.endTime}, {"creatorName", i.creatorName},
            {"timeZone", i.timeZone}, {"isCreator", i.isCreator}, {"isChair", i.isChair},
            {"conferenceState", i.conferenceState}, {"isSeminar", i.isSeminar}, {"chairPassword", i.chairPassword},
            {"generalPassword", i.generalPassword}, {"isCollect", i.isCollect}, {"createTime", i.createTime},
            {"guestJoinUri", i.guestJoinUri}, {"hasRecordFile", i.hasRecordFile}, {"confUUID", i.confUUID},
            {"vmrFlag", i.vmrFlag}, {"vmrConferenceId", i.vmrConferenceId}, {"meetingFrom", i.meetingFrom}};
}

// The keys here are repeated in attendeeDetail(), which writes them out again instead of calling
// this function. A key changed in one place has to be changed in the other if the two dumps are to
// stay alike.
inline QJsonObject attendeeStatus(const AttendeeStatusItem& i)
{
    // businessKeys is a string list and has to pass through fromStringList to become a JSON array.
    // An empty list gives [], so the key is present either way.
    return {{"assistDisplay", i.assistDisplay}, {"assistStatus", i.assistStatus}, {"account", i.account},
            {"attendeeId", i.attendeeId}, {"userName", i.userName}, {"attendeeRole", i.attendeeRole},
            {"attendeeStatus", i.attendeeStatus}, {"broadcastDisplay", i.broadcastDisplay},
            {"broadcastStatus", i.broadcastStatus}, {"businessKeys", QJsonArray::fromStringList(i.businessKeys)},
            {"deviceType", i.deviceType}, {"listenDisplay", i.listenDisplay}, {"listenStatus", i.listenStatus},
            {"rollCallDisplay", i.rollCallDisplay}, {"rollCallStatus", i.rollCallStatus},
            {"speakDisplay", i.speakDisplay}, {"speakStatus", i.speakStatus},
            {"switchChairmanDisplay", i.switchChairmanDisplay}};
}

// Nested by meeting() under cycleParams. It takes a reference and not a pointer, so a record left
// at its defaults still yields a full object with all six keys.
inline QJsonObject cycle(const CycleParamsRecord& c)
{
    // The points are copied one at a time as numbers, keeping their order and any duplicates:
    // points 1, 3, 3 come out as [1,3,3], and no points as [].
    QJsonArray points;
    for (int p : c.point)
        points.append(p);
    return {{"startDate", c.startDate}, {"endDate", c.endDate}, {"cycle", c.cycle}, {"interval", c.interval},
            {"point", points}, {"perRemindDays", c.perRemindDays}};
}

// One element of the partAttendeeInfo array in meeting(). A key added here therefore appears in
// each participant of the dumped meeting.
inline QJsonObject partAttendee(const AttendeeParam& a)
{
    return {{"name", a.name}, {"phone", a.phone}, {"role", a.role}, {"isMute", a.isMute}, {"type", a.type},
            {"extendedField", a.extendedField}, {"appId", a.appId}};
}

// One element of the records array in meeting(). The index value is the one stored in the record;
// it is not worked out from the position in the array.
inline QJsonObject recordFile(const RecordFileRecord& r)
{
    return {{"index", r.index}, {"fileName", r.fileName}, {"beginTime", r.beginTime}, {"endTime", r.endTime},
            {"duration", r.duration}, {"fileSize", r.fileSize}, {"playUrl", r.playUrl}};
}

// Gathers the whole record, with its lists and nested records, into one object. Nested parts are
// converted by the functions above, which have to be declared before this point.
inline QJsonObject meeting(const MeetingDetailRecord& m)
{
    // Both arrays are filled before the object is built, because the braced list copies their
    // value at that moment. They follow the order of the source lists and stay [] when those are
    // empty, so a meeting with no recordings still has a records key.
    QJsonArray parts, files;
    for (const AttendeeParam& a : m.partAttendeeInfo)
        parts.append(partAttendee(a));
    for (const RecordFileRecord& r : m.records)
        files.append(recordFile(r));
    // Two entries are not plain member reads. generalPassword comes from a call, so the dump shows
    // what that method returns, and confConfigInfo supplies its own JSON through toJson(), which
    // decides the keys inside it. Near twins such as isAutoRecord and autoRecord are separate
    // members and each needs its own pair.
    return {{"meetingId", m.meetingId}, {"conferenceId", m.conferenceId}, {"subject", m.subject}, {"size", m.size},
            {"timeZoneID", m.timeZoneID}, {"startTime", m.startTime}, {"endTime", m.endTime},
            {"mediaTypes", m.mediaTypes}, {"conferenceState", m.conferenceState}, {"language", m.language},
            {"accessNumber", m.accessNumber}, {"chairPassword", m.chairPassword},
            {"generalPassword", m.generalPassword()}, {"userUUID", m.userUUID}, {"scheduserName", m.scheduserName},
            {"conferenceType", m.conferenceType}, {"confType", m.confType}, {"cycleParams", cycle(m.cycleParams)},
            {"isAutoMute", m.isAutoMute}, {"isAutoRecord", m.isAutoRecord}, {"chairJoinUri", m.chairJoinUri},
            {"guestJoinUri", m.guestJoinUri}, {"audienceJoinUri", m.audienceJoinUri}, {"recordType", m.recordType},
            {"auxAddress", m.auxAddress}, {"liveAddress", m.liveAddress}, {"recordAuxStream", m.recordAuxStream},
            {"recordAuthType", m.recordAuthType}, {"liveUrl", m.liveUrl}, {"confConfigInfo", m.confConfigInfo.toJson()},
            {"vmrFlag", m.vmrFlag}, {"participantCount", m.participantCount}, {"isHasRecordFile", m.isHasRecordFile},
            {"vmrConferenceId", m.vmrConferenceId}, {"confUUID", m.confUUID}, {"partAttendeeInfo", parts},
            {"terminlCount", m.terminlCount}, {"normalCount", m.normalCount}, {"deptName", m.deptName},
            {"role", m.role}, {"multiStreamFlag", m.multiStreamFlag}, {"webinar", m.webinar},
            {"onlineAttendeeAmount", m.onlineAttendeeAmount}, {"confMode", m.confMode}, {"scheduleVmr", m.scheduleVmr},
            {"vmrID", m.vmrID}, {"concurrentParticipants", m.concurrentParticipants},
            {"supportSimultaneousInterpretation", m.supportSimultaneousInterpretation},
            {"creatorName", m.creatorName}, {"isCreator", m.isCreator}, {"isChair", m.isChair},
            {"meetingContent", m.meetingContent}, {"joinDateTime", m.joinDateTime}, {"joinDuration", m.joinDuration},
            {"meetingFrom", m.meetingFrom}, {"autoRecord", m.autoRecord}, {"transmitDone", m.transmitDone},
            {"recordDone", m.recordDone}, {"records", files}, {"linkType", m.linkType},
            {"participantType", m.participantType}};
}

// Used by seminar() for each entry of its attendee list. The keys emile and email come from two
// different members, so neither can be dropped as a misspelling of the other.
inline QJsonObject attendeeBean(const AttendeeBean& a)
{
    return {{"account", a.account}, {"userName", a.userName}, {"businessKeys", QJsonArray::fromStringList(a.businessKeys)},
            {"contactFrom", a.contactFrom}, {"contactType", a.contactType}, {"departmentId", a.departmentId},
            {"departmentName", a.departmentName}, {"deviceType", a.deviceType}, {"emile", a.emile}, {"email", a.email},
            {"enterpriseId", a.enterpriseId}, {"enterpriseName", a.enterpriseName}, {"mobile", a.mobile},
            {"notifySwitch", a.notifySwitch}, {"userId", a.userId}, {"perUserName", a.perUserName},
            {"livePrivilege", a.livePrivilege}, {"inviteStatus", a.inviteStatus}};
}

// Returns QJsonValue and not QJsonObject so that a missing record can be told from one with empty
// fields. The pointer is only borrowed for the call; ownership stays with the caller.
inline QJsonValue live(const LiveDtoBean* l)
{
    // A default QJsonValue is JSON null. In seminar() this leaves the liveDto key in place with
    // the value null, where an empty object would read as a record that exists.
    if (!l)
        return QJsonValue();
    QJsonArray audiences;
    // Each entry is a pointer and is dereferenced directly, so the list must not hold null. The
    // shape of an element is decided by its own toJson().
    for (const auto& a : l->audiences)
        audiences.append(a->toJson());
    // The type is spelled out because the function returns QJsonValue, which a bare braced list of
    // pairs would not turn into an object.
    return QJsonObject{{"livePassword", l->livePassword}, {"liveVideoType", l->liveVideoType}, {"audiences", audiences}};
}

// Besides its plain members, the record holds a list of pointers to attendees and an optional live
// record, and these two need converting first.
inline QJsonObject seminar(const MeetEditDetailBean& s)
{
    QJsonArray attendees;
    // attendeeBean() takes a reference, so each pointer is dereferenced here and must be non-null.
    // List order is kept.
    for (const auto& a : s.attendeeList)
        attendees.append(attendeeBean(*a));
    // liveDto may be empty: get() then yields null and live() turns that into JSON null.
    return {{"assistPreempt", s.assistPreempt}, {"audioTransStatus", s.audioTransStatus}, {"mute", s.mute},
            {"silentJoin", s.silentJoin}, {"recall", s.recall}, {"watermark", s.watermark},
            {"waitingRoom", s.waitingRoom}, {"creatorCanSpeak", s.creatorCanSpeak},
            {"creatorCanVideo", s.creatorCanVideo}, {"personalMeeting", s.personalMeeting},
            {"meetingContent", s.meetingContent}, {"meetingMode", s.meetingMode},
            {"meetingStartTime", s.meetingStartTime}, {"meetingTheme", s.meetingTheme},
            {"meetingType", s.meetingType}, {"meetingStatus", s.meetingStatus}, {"meetingSort", s.meetingSort},
            {"timeZone", s.timeZone}, {"duration", s.duration}, {"meetingPasswd", s.meetingPasswd},
            {"personalMeetingNumber", s.personalMeetingNumber}, {"attendeeList", attendees},
            {"liveDto", live(s.liveDto.get())}};
}

// The joiner counts form an object of their own under meetingJoinerCount, mirroring the nested
// member, while the other members sit at the top level.
inline QJsonObject meetDetail(const MeetDetailBean& b)
{
    // A reference, so the counts are read straight from b without a copy.
    const MeetingJoinerCount& c = b.meetingJoinerCount;
    // The groups are not uniform: app, hd and joiner have an online count besides the current
    // count and the limit, whereas audience, attendee and queuer have only the latter two.
    const QJsonObject counts{{"appCurrentCount", c.appCurrentCount}, {"appCurrentOnlineCount", c.appCurrentOnlineCount},
                             {"appTotalLimit", c.appTotalLimit}, {"hdCurrentCount", c.hdCurrentCount},
                             {"hdCurrentOnlineCount", c.hdCurrentOnlineCount}, {"hdTotalLimit", c.hdTotalLimit},
                             {"joinerCurrentCount", c.joinerCurrentCount},
                             {"joinerCurrentOnlineCount", c.joinerCurrentOnlineCount},
                             {"joinerTotalLimit", c.joinerTotalLimit}, {"audienceCurrentCount", c.audienceCurrentCount},
                             {"audienceTotalLimit", c.audienceTotalLimit},
                             {"attendeeCurrentCount", c.attendeeCurrentCount},
                             {"attendeeTotalLimit", c.attendeeTotalLimit}, {"queuerCurrentCount", c.queuerCurrentCount},
                             {"queuerTotalLimit", c.queuerTotalLimit}};
    return {{"audioTransFileExist", b.audioTransFileExist}, {"audioTransStatus", b.audioTransStatus},
            {"canAudioTrans", b.canAudioTrans}, {"canLive", b.canLive}, {"chairman", b.chairman},
            {"chairmanAccount", b.chairmanAccount}, {"chairmanAttendeeId", b.chairmanAttendeeId},
            {"chairmanUserId", b.chairmanUserId}, {"chairmanUserName", b.chairmanUserName}, {"confUri", b.confUri},
            {"creatorAccount", b.creatorAccount}, {"creatorUserId", b.creatorUserId}, {"creatorName", b.creatorName},
            {"duration", b.duration}, {"liveStatus", b.liveStatus}, {"lockStatus", b.lockStatus},
            {"meetingContent", b.meetingContent}, {"meetingEndTime", b.meetingEndTime}, {"meetingId", b.meetingId},
            {"meetingPassword", b.meetingPassword}, {"meetingStartTime", b.meetingStartTime},
            {"meetingStatus", b.meetingStatus}, {"meetingTheme", b.meetingTheme}, {"muteStatus", b.muteStatus},
            {"recordFileExist", b.recordFileExist}, {"recordStatus", b.recordStatus}, {"meetingMode", b.meetingMode},
            {"onlyChairmanAssist", b.onlyChairmanAssist}, {"hasAttendeeAssist", b.hasAttendeeAssist},
            {"allowChangeName", b.allowChangeName}, {"chatGroupId", b.chatGroupId}, {"chatStatus", b.chatStatus},
            {"multiScreenMode", b.multiScreenMode}, {"meetingJoinerCount", counts}, {"meetingRole", b.meetingRole},
            {"meetingSort", b.meetingSort}, {"waitingRoom", b.waitingRoom}, {"watermark", b.watermark},
            {"questionsAnonymous", b.questionsAnonymous}, {"visibleStatus", b.visibleStatus}, {"liveId", b.liveId},
            {"liveSet", b.liveSet}, {"releaseMute", b.releaseMute}, {"silentJoin", b.silentJoin},
            {"attendanceExist", b.attendanceExist}, {"timeZone", b.timeZone}, {"deviceType", b.deviceType},
            {"shareIdPassword", b.shareIdPassword}, {"shareCode", b.shareCode}, {"useShareCode", b.useShareCode},
            {"notifyGroupId", b.notifyGroupId}};
}

// Unlike the other dumps, this one changes the shape: flat members that share a prefix are folded
// into nested objects. Offline "2", online "3" and total "5" for appAttendee become
// appAttendeeOnlineDo holding those three strings under offline, online and total.
inline QJsonObject onlineCounts(const onlineAttendeeCountInfo& c)
{
    // All three parameters are strings, so swapped arguments would still compile; keep the order
    // offline, online, total. The total is copied and not added up, so it need not equal the other
    // two together. A null QString comes out as "".
    auto group = [](const QString& off, const QString& on, const QString& total) {
        return QJsonObject{{"offline", off}, {"online", on}, {"total", total}};
    };
    // The plain offline, online and total keys at the end are separate members of the record, not
    // sums over the groups above them.
    return {{"appAttendeeOnlineDo", group(c.appAttendeeOffline, c.appAttendeeOnline, c.appAttendeeTotal)},
            {"appAudienceOnlineDo", group(c.appAudienceOffline, c.appAudienceOnline, c.appAudienceTotal)},
            {"appQueuerOnlineDo", group(c.appQueuerOffline, c.appQueuerOnline, c.appQueuerTotal)},
            {"attendeeOnlineDo", group(c.attendeeOffline, c.attendeeOnline, c.attendeeTotal)},
            {"audienceOnlineDo", group(c.audienceOffline, c.audienceOnline, c.audienceTotal)},
            {"hdAttendeeOnlineDo", group(c.hdAttendeeOffline, c.hdAttendeeOnline, c.hdAttendeeTotal)},
            {"hdAudienceOnlineDo", group(c.hdAudienceOffline, c.hdAudienceOnline, c.hdAudienceTotal)},
            {"hdQueuerOnlineDo", group(c.hdQueuerOffline, c.hdQueuerOnline, c.hdQueuerTotal)},
            {"queuerOnlineDo", group(c.queuerOffline, c.queuerOnline, c.queuerTotal)},
            {"attendeeHandUp", c.attendeeHandUp}, {"audienceHandUp", c.audienceHandUp}, {"offline", c.offline},
            {"online", c.online}, {"total", c.total}};
}

// Holds the same eighteen keys as attendeeStatus() followed by seven more, from appVideoStatus to
// mediaType. The result is a single flat object, so the shared keys are not nested under a key of
// their own.
inline QJsonObject attendeeDetail(const AttendeeListDetailInfo& a)
{
    return {{"assistDisplay", a.assistDisplay}, {"assistStatus", a.assistStatus}, {"account", a.account},
            {"attendeeId", a.attendeeId}, {"userName", a.userName}, {"attendeeRole", a.attendeeRole},
            {"attendeeStatus", a.attendeeStatus}, {"broadcastDisplay", a.broadcastDisplay},
            {"broadcastStatus", a.broadcastStatus}, {"businessKeys", QJsonArray::fromStringList(a.businessKeys)},
            {"deviceType", a.deviceType}, {"listenDisplay", a.listenDisplay}, {"listenStatus", a.listenStatus},
            {"rollCallDisplay", a.rollCallDisplay}, {"rollCallStatus", a.rollCallStatus},
            {"speakDisplay", a.speakDisplay}, {"speakStatus", a.speakStatus},
            {"switchChairmanDisplay", a.switchChairmanDisplay}, {"appVideoStatus", a.appVideoStatus},
            {"memberUri", a.memberUri}, {"userId", a.userId}, {"handUp", a.handUp}, {"canSpeak", a.canSpeak},
            {"audioStatus", a.audioStatus}, {"mediaType", a.mediaType}};
}

} // namespace MeetDataDumps

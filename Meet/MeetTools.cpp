/*
 * Turns the JSON of meeting lists and attendee states into plain records, and a page of meetings
 * into day-list rows. The parsers do not reject input: a missing key leaves an empty text, false
 * or the field's default. dayRows() runs parseMeetingItem() on each element and links every row to
 * its record by position, so the caller's record list and the rows must stay in step.
 */
#include "Meet/MeetTools.h"

#include "Model/MeetJson.h"

#include <QDateTime>

MeetTools::MeetTools(QObject* parent) : QObject(parent) {}

MeetingListItem MeetTools::parseMeetingItem(const QJsonObject& element)
{
    MeetingListItem item;
    // toString() does not convert: a conferenceId sent as the number 123 reads as empty, just like
    // a missing key.
    auto text = [&element](const char* key) { return element.value(QLatin1String(key)).toString(); };
    // Only a JSON true counts; the number 1 or the text "true" reads as false.
    auto flag = [&element](const char* key) { return element.value(QLatin1String(key)).toBool(false); };
    item.conferenceId = text("conferenceId");
    item.subject = text("subject");
    item.meetingContent = text("meetingContent");
    // The times stay text here; dayRows() parses the start when it needs the day.
    item.startTime = text("startTime");
    item.endTime = text("endTime");
    item.creatorName = text("creatorName");
    item.isCreator = flag("isCreator");
    item.isChair = flag("isChair");
    item.conferenceState = text("conferenceState");
    // The kind of meeting travels as "webinar", as in the meeting detail; the password says nothing about it.
    item.isSeminar = flag("webinar");
    item.chairPassword = text("chairPassword");
    item.generalPassword = text("generalPassword");
    item.isCollect = flag("isCollect");
    item.createTime = text("createTime");
    item.guestJoinUri = text("guestJoinUri");
    item.hasRecordFile = flag("hasRecordFile");
    item.confUUID = text("confUUID");
    item.vmrFlag = MeetJson::number(element.value(QLatin1String("vmrFlag")));
    item.vmrConferenceId = text("vmrConferenceId");
    // Unlike text(), which would overwrite the default with an empty string, this leaves the field
    // alone when the key is missing.
    MeetJson::readIfPresent(element, QLatin1String("meetingFrom"), item.meetingFrom, MeetJson::text);
    return item;
}

AttendeeStatusItem MeetTools::parseAttendee(const QJsonObject& object)
{
    AttendeeStatusItem item;
    auto flag = [&object](const char* key) { return object.value(QLatin1String(key)).toBool(false); };
    auto text = [&object](const char* key) { return object.value(QLatin1String(key)).toString(); };
    item.assistDisplay = flag("assistDisplay");
    item.assistStatus = flag("assistStatus");
    // The account and the user name go through decryption, while the other texts are taken as they
    // come.
    item.account = MeetJson::decrypted(object.value(QLatin1String("account")));
    item.attendeeId = text("attendeeId");
    item.userName = MeetJson::decrypted(object.value(QLatin1String("userName")));
    item.attendeeRole = text("attendeeRole");
    item.attendeeStatus = flag("attendeeStatus");
    item.broadcastDisplay = flag("broadcastDisplay");
    item.broadcastStatus = flag("broadcastStatus");
    item.businessKeys = MeetJson::textList(object.value(QLatin1String("businessKeys")));
    item.deviceType = text("deviceType");
    item.listenDisplay = flag("listenDisplay");
    item.listenStatus = flag("listenStatus");
    item.rollCallDisplay = flag("rollCallDisplay");
    item.rollCallStatus = flag("rollCallStatus");
    item.speakDisplay = flag("speakDisplay");
    item.speakStatus = flag("speakStatus");
    item.switchChairmanDisplay = flag("switchChairmanDisplay");
    return item;
}

// Appends to `records` without clearing it, so further pages continue the numbering: with 20
// records already held, the first new row carries index 20. Clearing or reordering the list makes
// the indexes of existing rows stale.
QVector<DayList::Row> MeetTools::dayRows(const QJsonArray& data, QList<MeetingListItem>& records, RowTexts& texts, const QSize& size,
                                         const std::function<int(const MeetingListItem&)>& kindOf)
{
    QVector<DayList::Row> rows;
    rows.reserve(data.size());
    for (const QJsonValue& element : data) {
        MeetingListItem record = parseMeetingItem(element.toObject());
        // Sharing works on the record's own strings, so it has to happen before the record is
        // copied into the list.
        for (QString* text : {&record.creatorName, &record.conferenceState, &record.meetingFrom})
            texts.share(*text);
        // Without an AM/PM mark "hh" is the 24-hour clock, so "2030-05-06 14:30" gives 2030-05-06.
        // A text that does not fit the pattern gives an invalid date, and the row is still added
        // under it.
        const QDate day = QDateTime::fromString(record.startTime, QStringLiteral("yyyy-MM-dd hh:mm")).date();
        // The size before the append is the index the record is about to get; appending first
        // would make each row point one too far.
        rows.append({day, kindOf(record), size, records.size()});
        records.append(record);
    }
    return rows;
}

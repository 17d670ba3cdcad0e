/*
 * Carries one seminar between the service's JSON and the form that edits it. The constructor reads
 * a detail answer and toJson builds the body to send, but the two are no mirror images, so a
 * loaded bean can't simply be written back. The password and the personal meeting number in
 * particular need the form's work between reading and writing.
 */
#include "Meet/MeetEditDetailBean.h"

#include "Model/MeetJson.h"

#include <QJsonArray>

MeetEditDetailBean::MeetEditDetailBean(QObject* parent) : QObject(parent) {}

MeetEditDetailBean::MeetEditDetailBean(const QJsonObject& json, QObject* parent) : QObject(parent)
{
    // Neither reader converts types: a JSON number such as 30 gives an empty text, and the text
    // "true" gives a false flag.
    auto text = [&json](const char* key) { return json.value(QLatin1String(key)).toString(); };
    auto flag = [&json](const char* key) { return json.value(QLatin1String(key)).toBool(false); };
    assistPreempt = flag("assistPreempt");
    audioTransStatus = flag("audioTransStatus");
    duration = MeetJson::number(json.value(QLatin1String("duration")));
    meetingContent = text("meetingContent");
    meetingMode = text("meetingMode");
    meetingPasswd = MeetJson::decrypted(json.value(QLatin1String("meetingPasswd")));
    meetingStartTime = text("meetingStartTime");
    meetingTheme = text("meetingTheme");
    meetingType = text("meetingType");
    mute = flag("mute");
    silentJoin = flag("silentJoin");
    recall = flag("recall");
    meetingStatus = text("meetingStatus");
    // A missing key or a value that is no array gives no attendees. An element that is no object
    // still adds a bean, built from an empty object, so the list keeps the array's length and
    // order.
    for (const QJsonValue& element : json.value(QLatin1String("attendeeList")).toArray())
        attendeeList.append(QSharedPointer<AttendeeBean>::create(element.toObject()));
    const QJsonObject live = json.value(QLatin1String("liveDto")).toObject();
    // With an empty or missing block the pointer stays null, which toJson takes as the sign to
    // leave the block out.
    if (!live.isEmpty())
        liveDto = std::make_unique<LiveDtoBean>(live);
    meetingSort = text("meetingSort");
    watermark = flag("watermark");
    waitingRoom = flag("waitingRoom");
    creatorCanSpeak = flag("creatorCanSpeak");
    creatorCanVideo = flag("creatorCanVideo");
    personalMeeting = flag("personalMeeting");
    timeZone = text("timeZone");
}

MeetEditDetailBean::~MeetEditDetailBean() = default;

// The order of the inserts has no effect on the body, since QJsonObject orders its entries by key.
QJsonObject MeetEditDetailBean::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("assistPreempt"), assistPreempt);
    o.insert(QStringLiteral("audioTransStatus"), audioTransStatus);
    o.insert(QStringLiteral("duration"), duration);
    o.insert(QStringLiteral("meetingContent"), meetingContent);
    o.insert(QStringLiteral("meetingMode"), meetingMode);
    o.insert(QStringLiteral("meetingPasswd"), meetingPasswd);
    o.insert(QStringLiteral("meetingStartTime"), meetingStartTime);
    o.insert(QStringLiteral("meetingTheme"), meetingTheme);
    o.insert(QStringLiteral("meetingType"), meetingType);
    o.insert(QStringLiteral("mute"), mute);
    o.insert(QStringLiteral("silentJoin"), silentJoin);
    o.insert(QStringLiteral("recall"), recall);
    o.insert(QStringLiteral("meetingStatus"), meetingStatus);
    // An empty list leaves the key out altogether. The test counts entries, null ones included, so
    // a list of nothing but null pointers still writes an empty array.
    if (!attendeeList.isEmpty()) {
        QJsonArray array;
        for (const QSharedPointer<AttendeeBean>& attendee : attendeeList) {
            // The list is public and holds shared pointers, so an entry may be null; it is skipped
            // instead of dereferenced.
            if (attendee)
                array.append(attendee->toJson());
        }
        o.insert(QStringLiteral("attendees"), array);
    }
    if (liveDto)
        o.insert(QStringLiteral("liveDto"), liveDto->toJson());
    o.insert(QStringLiteral("meetingSort"), meetingSort);
    o.insert(QStringLiteral("watermark"), watermark);
    o.insert(QStringLiteral("waitingRoom"), waitingRoom);
    o.insert(QStringLiteral("creatorCanVideo"), creatorCanVideo);
    o.insert(QStringLiteral("creatorCanSpeak"), creatorCanSpeak);
    // When the flag is off the body holds neither key, not even a false one. When it is on the
    // number is written as it stands, so whoever sets or loads the flag must fill the number
    // before writing.
    if (personalMeeting) {
        o.insert(QStringLiteral("personalMeeting"), true);
        o.insert(QStringLiteral("personalMeetingNumber"), personalMeetingNumber);
    }
    o.insert(QStringLiteral("timeZone"), timeZone);
    return o;
}

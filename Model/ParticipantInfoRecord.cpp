/*
 * Reads one participant of a detail answer and writes it in two forms: a short one for modify
 * requests and a full one. The business type is not read from a key of its own but worked out from
 * "extendedField" while reading; the short form goes the other way and builds that text from the
 * type when it is empty. Conversion to an attendee is left to ParticipantConversion.
 */
#include "Model/ParticipantInfoRecord.h"

#include "Model/BusinessTypes.h"
#include "Model/MeetJson.h"
#include "Model/ParticipantConversion.h"

namespace {
// The business type of an "extendedField". The service sends back the text the client wrote,
// {"btype":"<number>"}; that form is looked up directly, anything else goes through the JSON reading.
QString typeFromExtendedField(const QString& text)
{
    static const QLatin1String head("{\"btype\":\"");
    static const QLatin1String tail("\"}");
    // The head has 10 characters and the tail 2, so {"btype":"12"} with 14 passes and leaves 2 for
    // the number. An empty number makes exactly 12 and goes to the JSON reading.
    if (text.startsWith(head) && text.endsWith(tail) && text.size() > head.size() + tail.size()) {
        // A view into `text` without a copy, valid only while `text` lives.
        const QStringRef number = text.midRef(head.size(), text.size() - head.size() - tail.size());
        // Start and end alone prove little: {"btype":"1","x":"2"} matches both, but the quotes in
        // between fail this test and send it to the JSON reading.
        bool digits = true;
        for (QChar c : number)
            digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (digits)
            return BusinessTypes::fromBtype(number.toString());
    }
    return BusinessTypes::fromJson(text);
}
} // namespace

ParticipantInfoRecord::ParticipantInfoRecord(const QJsonObject& json)
{
    // One pass over the object instead of a lookup per key: large meetings carry thousands of these.
    for (auto it = json.constBegin(); it != json.constEnd(); ++it) {
        const QString key = it.key();
        const QJsonValue value = it.value();
        // An empty key is legal JSON but has no first character for the switch below.
        if (key.isEmpty())
            continue;
        // The first letter narrows the comparisons to a few keys. A new key must go under the case
        // of its own first letter, or it is never matched; unknown keys are ignored.
        switch (key.at(0).unicode()) {
        case 'a':
            if (key == QLatin1String("attendeeType"))
                attendeeType = value.toString();
            else if (key == QLatin1String("accountId"))
                accountId = value.toString();
            else if (key == QLatin1String("appId"))
                appId = value.toString();
            else if (key == QLatin1String("address"))
                address = value.toString();
            break;
        case 'c':
            if (key == QLatin1String("corpId"))
                corpId = value.toString();
            break;
        case 'd':
            if (key == QLatin1String("deptUUID"))
                deptUUID = value.toString();
            else if (key == QLatin1String("deptName"))
                deptName = value.toString();
            break;
        case 'e':
            if (key == QLatin1String("email"))
                email = value.toString();
            else if (key == QLatin1String("extendedField")) {
                extendedField = value.toString();
                // The only place where reading sets the type. There is no case for a "type" key,
                // so the one toFullJson writes is not read back, and without "extendedField" the
                // type keeps its initial value.
                type = typeFromExtendedField(extendedField);
            }
            break;
        case 'i':
            // The flags differ in form: the first needs a JSON true or false, the other two whole
            // JSON numbers, so true for "isMute" gives 0.
            if (key == QLatin1String("isNotOverlayPidName"))
                isNotOverlayPidName = value.toBool(false);
            else if (key == QLatin1String("isMute"))
                isMute = MeetJson::number(value);
            else if (key == QLatin1String("isAutoInvite"))
                isAutoInvite = MeetJson::number(value);
            break;
        case 'n':
            if (key == QLatin1String("name"))
                name = value.toString();
            break;
        case 'p':
            if (key == QLatin1String("participantID"))
                participantID = value.toString();
            else if (key == QLatin1String("phone"))
                phone = value.toString();
            else if (key == QLatin1String("phone2"))
                phone2 = value.toString();
            else if (key == QLatin1String("phone3"))
                phone3 = value.toString();
            break;
        case 'r':
            // A JSON number is needed here; the text "1" gives 0.
            if (key == QLatin1String("role"))
                role = MeetJson::number(value);
            break;
        case 's':
            if (key == QLatin1String("subscriberID"))
                subscriberID = value.toString();
            else if (key == QLatin1String("state"))
                state = value.toString();
            else if (key == QLatin1String("sms"))
                sms = value.toString();
            break;
        case 'u':
            if (key == QLatin1String("userUUID"))
                userUUID = value.toString();
            break;
        default:
            break;
        }
    }
}

QJsonObject ParticipantInfoRecord::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("accountId"), accountId);
    o.insert(QStringLiteral("name"), name);
    o.insert(QStringLiteral("email"), email);
    // The phone is not part of this form, so a participant known only by phone needs the number in
    // `sms` beforehand, as ParticipantConversion::toParticipant puts it.
    o.insert(QStringLiteral("sms"), sms);
    o.insert(QStringLiteral("role"), role);
    o.insert(QStringLiteral("corpId"), corpId);
    // A text already present wins, so changing `type` alone does not alter what is sent;
    // `extendedField` has to be changed or emptied with it.
    o.insert(QStringLiteral("extendedField"),
             extendedField.isEmpty() ? BusinessTypes::extendedField(type) : extendedField);
    return o;
}

void ParticipantInfoRecord::toAttendeeParam(AttendeeParam& out) const
{
    ParticipantConversion::toAttendee(*this, out);
}

// Writes the keys the constructor reads, plus "type". Unlike toJson it passes on an empty
// "extendedField" as it is, without building one from the type.
QJsonObject ParticipantInfoRecord::toFullJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("participantID"), participantID);
    o.insert(QStringLiteral("subscriberID"), subscriberID);
    o.insert(QStringLiteral("state"), state);
    o.insert(QStringLiteral("attendeeType"), attendeeType);
    o.insert(QStringLiteral("isNotOverlayPidName"), isNotOverlayPidName);
    o.insert(QStringLiteral("userUUID"), userUUID);
    o.insert(QStringLiteral("accountId"), accountId);
    o.insert(QStringLiteral("appId"), appId);
    o.insert(QStringLiteral("name"), name);
    o.insert(QStringLiteral("role"), role);
    o.insert(QStringLiteral("phone"), phone);
    o.insert(QStringLiteral("phone2"), phone2);
    o.insert(QStringLiteral("phone3"), phone3);
    o.insert(QStringLiteral("email"), email);
    o.insert(QStringLiteral("sms"), sms);
    o.insert(QStringLiteral("isMute"), isMute);
    o.insert(QStringLiteral("isAutoInvite"), isAutoInvite);
    o.insert(QStringLiteral("type"), type);
    o.insert(QStringLiteral("address"), address);
    o.insert(QStringLiteral("deptUUID"), deptUUID);
    o.insert(QStringLiteral("deptName"), deptName);
    o.insert(QStringLiteral("extendedField"), extendedField);
    o.insert(QStringLiteral("corpId"), corpId);
    return o;
}

/*
 * Translates between service codes, engine btypes and display texts by linear search through one
 * constant table. Code lookups share rowForCode, while fromBtype scans the btype column itself.
 * extendedField and fromJson are the two directions of the attendee text: VIVID_ROOM becomes
 * {"btype":"7"} and reads back as VIVID_ROOM. Nothing is cached or changed, so calls need no
 * order.
 */
#include "Model/BusinessTypes.h"

#include "translation/translateText.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

struct BusinessTypeRow
{
    const char* code;
    const char* btype;
    const char* displayText;  // source text of the translation tables
    bool meetingCapable;
    int priority;  // which code names a contact that holds several: lowest first
};

// The fixed correspondence between the service's business-type codes and the meeting engine's btypes.
// The btype of row n is n.
constexpr BusinessTypeRow businessTypeTable[] = {
    {"DESKWIRE", "1", "Deskwire业务", false, 7},
    {"FRONTDESK_HUB", "2", "Frontdesk业务", false, 8},
    {"CALLER_BANNER", "3", "Callerbanner业务", false, 9},
    {"PRIVATE_DIALPLAN", "4", "Dialplan业务", false, 10},
    {"MINDREL_AI", "5", "AIMindrel", true, 11},
    {"DESKTOP_CLIENT", "6", "多媒体会议", true, 1},
    {"VIVID_ROOM", "7", "高清会议", true, 3},
    {"VOICE_BRIDGE", "8", "多媒体会议", true, 2},
    {"TRIAL_ROUTE", "9", "Trialroute业务", false, 12},
    {"MINDREL_APP", "10", "AIMindrel", true, 4},
    {"MINDREL_ROOMS", "11", "ROOMS", true, 6},
    {"MINDREL_PRIVATE_NETWORK", "12", "AIMindrel", true, 5},
};

// Returns a pointer into the constant table, valid for the whole run, or null for an unknown code;
// callers have to test it.
const BusinessTypeRow* rowForCode(const QString& code)
{
    for (const BusinessTypeRow& row : businessTypeTable) {
        if (code == QLatin1String(row.code))
            return &row;
    }
    return nullptr;
}

}  // namespace

QString BusinessTypes::name(const QStringList& codes, bool display)
{
    if (codes.isEmpty())
        return QString();
    const BusinessTypeRow* best = nullptr;
    for (const QString& code : codes) {
        const BusinessTypeRow* row = rowForCode(code);
        // The lowest number wins whatever the list order: VOICE_BRIDGE (2) followed by
        // DESKTOP_CLIENT (1) gives DESKTOP_CLIENT. Unknown codes are skipped, and the strict
        // comparison keeps the earlier row if two priorities are ever equal.
        if (row && (!best || row->priority < best->priority))
            best = row;
    }
    if (!best)
        return display ? translateText(QStringLiteral("未知设备")) : codes.first();
    // displayText holds non-ASCII characters and needs UTF-8 decoding; the codes are plain ASCII,
    // so Latin-1 is enough.
    return display ? translateText(QString::fromUtf8(best->displayText)) : QString::fromLatin1(best->code);
}

bool BusinessTypes::hasMeetingType(const QStringList& codes)
{
    for (const QString& code : codes) {
        const BusinessTypeRow* row = rowForCode(code);
        if (row && row->meetingCapable)
            return true;
    }
    return false;
}

QString BusinessTypes::toBtype(const QString& code)
{
    const BusinessTypeRow* row = rowForCode(code);
    return row ? QString::fromLatin1(row->btype) : QString();
}

QString BusinessTypes::fromBtype(const QString& btype)
{
    for (const BusinessTypeRow& row : businessTypeTable) {
        if (btype == QLatin1String(row.btype))
            return QString::fromLatin1(row.code);
    }
    return QString();
}

QString BusinessTypes::fromJson(const QString& jsonText)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(jsonText.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return QStringLiteral("0");
    const QJsonObject object = doc.object();
    if (!object.contains(QStringLiteral("btype")))
        return QStringLiteral("0");
    // A "btype" that is present but not in the table, or not a JSON string, gives "" here and not
    // "0", so callers can meet both results.
    return fromBtype(object.value(QStringLiteral("btype")).toString());
}

QString BusinessTypes::extendedField(const QString& code)
{
    return QStringLiteral("{\"btype\":\"%1\"}").arg(toBtype(code));
}

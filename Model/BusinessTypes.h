#pragma once

#include <QString>
#include <QStringList>

// The fixed table of contacts' business types: the service's codes (such as "DESKTOP_CLIENT"), the
// meeting engine's "btype" numbers, the display texts and which codes can take part in a video meeting.
// Records, the engine bridge and the pages all read it here. All static.
class BusinessTypes
{
public:
    BusinessTypes() = delete;

    // The one business type of a contact that holds `codes`: the highest-priority known code, as its
    // translated display text or as the code. Unknown codes only: "未知设备" translated, or the first code.
    static QString name(const QStringList& codes, bool display);
    // Whether the list holds a code that can take part in a video meeting.
    static bool hasMeetingType(const QStringList& codes);

    // Code to btype and back; "" when the table has no such row. Exact, case-sensitive matches.
    static QString toBtype(const QString& code);
    static QString fromBtype(const QString& btype);
    // The code named by the "btype" string member of a JSON object text (an attendee's "extendedField");
    // "0" when the text is not JSON or has no "btype".
    static QString fromJson(const QString& jsonText);
    // The "extendedField" text that carries a code's btype: {"btype":"<number>"}, the number empty for a
    // code the table lacks.
    static QString extendedField(const QString& code);
};

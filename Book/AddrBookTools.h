#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// The address book's helpers: its lookups of contacts' business types (the service's codes such as
// "DESKTOP_CLIENT" and the meeting engine's "btype" numbers; the table itself is Model/BusinessTypes) and
// the phone-number test of its searches, and the one-insertion append of a page of rows. All static.
class QListWidget;

class AddrBookTools : public QObject
{
    Q_OBJECT
public:
    explicit AddrBookTools(QObject* parent = nullptr);

    // The contact's one business type: the highest-priority known code in the list, as its translated
    // display text or as the code. Unknown codes only: "未知设备" translated, or the list's first code.
    static QString businessTypeName(const QStringList& businessTypes, bool display);
    // Whether the list holds a code that can take part in a video meeting.
    static bool hasMeetingBusinessType(const QStringList& businessTypes);
    // The whole text is 10 to 20 digits.
    static bool isPhoneNumber(const QString& text);
    // The service address that looks up who has `number` (ServicePaths::contactUser/{number}/simple/info),
    // the number as one encoded segment; empty unless `number` is a phone number.
    static QString numberLookupAddress(const QString& number);

    // Code to btype and back; "" when the table has no such row. Exact, case-sensitive matches.
    static QString businessTypeToBtype(const QString& code);
    static QString btypeToBusinessType(const QString& btype);
    // The code named by the "btype" string member of a JSON object text (an attendee's "extendedField");
    // "0" when the text is not JSON or has no "btype".
    static QString businessTypeFromJson(const QString& jsonText);

    // Appends `count` empty items to `list` in one insertion and gives the row of the first: the view
    // lays the whole list out again for each insertion, which one item at a time made a page of rows cost
    // as much as the rows already shown.
    static int appendBlankRows(QListWidget* list, int count);
};

#pragma once

#include "Meet/MeetingListItem.h"
#include "Tools/list/DayList.h"

#include <QList>
#include <QSize>
#include <QString>

class DetailEnd;
class DropEditor;
class HttpAnswer;
class ItemEnd;
class ListPage;

// What the meeting lists (the agenda, the history, the favourites) share: the day headers, the rows'
// size, the tag of a meeting's detail request, an ended meeting's row and the search box.
class MeetingLists
{
public:
    // The size hint of a meeting row.
    static const QSize kRowSize;
    // The tag of the detail request of a clicked meeting.
    static const QString kDetailTag;

    // Day headers (ItemDate) named `name`; grey, with the plain date, for ended meetings.
    static DayList::HeaderMaker headers(bool ended, const QString& name);
    // Fills `row` with the record at `index` of `records`, named after the meeting's number, with a
    // pointing-hand cursor. Row widgets come and go as rows scroll: the record keeps the favourite the
    // row switches, for the next row made of it.
    static ItemEnd* ended(ItemEnd* row, QList<MeetingListItem>& records, int index);
    // Asks for the detail of the ended meeting `key` (its confUUID, or its number without one) for the
    // detail panel of `list`; showEndedDetail fills `panel` with its answer.
    static void requestEndedDetail(ListPage& list, const QString& key);
    static void showEndedDetail(DetailEnd* panel, const HttpAnswer& answer);
    // The search box over a list: the magnifier at its left, a clear button, at most 128 characters,
    // and its text signal 500 ms after the last change (dropEditDelayTextChanged).
    static void setUpSearch(DropEditor* box, const QString& placeholder);
};

#pragma once

#include "Meet/MeetingListItem.h"
#include "Tools/list/DayList.h"
#include "Tools/list/ListPage.h"

#include <QList>
#include <QSize>
#include <QString>

#include <functional>

class DetailEnd;
class DropEditor;
class HttpAnswer;
class ItemEnd;

// What the meeting lists (the agenda, the history, the favourites) share: the day headers, the rows'
// size, the tag of a meeting's detail request, an ended meeting's row and the search box.
class MeetingLists
{
public:
    // The size hint of a meeting row.
    static const QSize kRowSize;
    // The tag of the detail request of a clicked meeting.
    static const QString kDetailTag;

    // The rows of a page of meetings for `list`, their records appended to `records`; `kindOf` gives a
    // record's row kind.
    static ListPage::RowsHook rows(QList<MeetingListItem>& records, DayList* list, std::function<int(const MeetingListItem&)> kindOf);
    // Day headers (ItemDate) named `name`; grey, with the plain date, for ended meetings.
    static DayList::HeaderMaker headers(bool ended, const QString& name);
    // The row of an ended meeting for `item` (null when it holds no record of `records`): made by `make`,
    // filled with the record, named after the meeting's number, with a pointing-hand cursor. Row widgets
    // come and go as rows scroll: the record keeps the favourite the row switches, for the next row.
    static ItemEnd* ended(QList<MeetingListItem>& records, const QListWidgetItem* item, const std::function<ItemEnd*()>& make);
    // Asks for the detail of the ended meeting `key` (its confUUID, or its number without one) for the
    // detail panel of `list`; showEndedDetail fills `panel` with its answer.
    static void requestEndedDetail(ListPage& list, const QString& key);
    static void showEndedDetail(DetailEnd* panel, const HttpAnswer& answer);
    // The search box over a list: the magnifier at its left, a clear button, at most 128 characters,
    // and its text signal 500 ms after the last change (dropEditDelayTextChanged).
    static void setUpSearch(DropEditor* box, const QString& placeholder);
};

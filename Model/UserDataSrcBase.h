#pragma once

#include "Model/ParticipantInfoRecord.h"

#include <QObject>

// The paging data source of the lazy user list: it knows the total row count from the start and loads
// rows page by page; rows 0 to size() - 1 are loaded. Subclasses supply the four operations.
class UserDataSrcBase : public QObject
{
    Q_OBJECT
public:
    explicit UserDataSrcBase(QObject* parent = nullptr) : QObject(parent) {}

    // Starts loading the next page; fetch_more_end(bool) follows. The list asks again only after it.
    virtual void fetch() = 0;
    // All rows, loaded or not: the list's row count.
    virtual int total() const = 0;
    // Rows loaded so far.
    virtual int size() const = 0;
    // A copy of a loaded row's record; an empty record for a row not loaded yet.
    virtual ParticipantInfoRecord item(int row) const = 0;
    // Whether the row's record has arrived. By default a record with an account id; a source whose
    // records may lack one (people invited by number) tells by the row's place instead.
    virtual bool isLoaded(int row) const { return item(row).hasAccountId(); }

signals:
    // The record of this row changed.
    void row_status_changed(int row);
    // Rows changed in place: the list re-reads its visible rows.
    void refresh_visible_row();
    // A fetch finished: true when its page was appended, false when the request failed.
    void fetch_more_end(bool ok);
    // The whole content was replaced: the list returns to its first row.
    void reset_all();
};

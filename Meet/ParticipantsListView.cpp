/*
 * Supplies the lazy list with PersonInfo rows and fills them from records; a changed close-button
 * choice reaches a row only when that row is next filled.
 */
#include "Meet/ParticipantsListView.h"

#include "Meet/PersonInfo.h"

ParticipantsListView::ParticipantsListView(QWidget* parent) : UserListView(parent) { setLoadingDelay(50); }

QWidget* ParticipantsListView::createRowWidget()
{
    // The view takes the row's height as every row's.
    auto* row = new PersonInfo;
    row->resize(215, kRowHeight);
    return row;
}

void ParticipantsListView::setRowData(QWidget* row, int, ParticipantInfoRecord record)
{
    if (auto* person = qobject_cast<PersonInfo*>(row))
        person->setData(record, m_showCloseButtons);
}

#pragma once

#include "Meet/MeetingListItem.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QListWidgetItem;

// The list row of one ended meeting. For now it shows the meeting's subject, number, creator and start;
// the favourite and delete buttons arrive with the meeting-lists area.
class ItemEnd : public QWidget
{
    Q_OBJECT
public:
    ItemEnd(QWidget* parent, QListWidgetItem* listItem);
    // The favourites list's form; the leading number is not used.
    ItemEnd(int unused, QWidget* parent, QListWidgetItem* listItem);

    void setData(const MeetingListItem& item);
    const MeetingListItem& item() const { return m_item; }

signals:
    // The row's meeting was deleted: the list reloads.
    void notify_parentlist_flush();
    // The favourite was switched on or off for the row at that index.
    void collect(bool collected, int row);

private:
    MeetingListItem m_item;
    QListWidgetItem* m_listItem = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_details = nullptr;
};

#pragma once

#include <QListWidgetItem>
#include <QSize>
#include <QVariant>

// A row of a DayList as plain data: its kind, its payload and its size hint live in the item itself
// rather than in the list of role values every QListWidgetItem keeps, which costs a hundred bytes and
// more a row in a list of thousands. Any other role is kept as QListWidgetItem keeps it.
class DayListItem : public QListWidgetItem
{
public:
    DayListItem() : QListWidgetItem(nullptr, QListWidgetItem::UserType) {}

    QVariant data(int role) const override;
    void setData(int role, const QVariant& value) override;
    QListWidgetItem* clone() const override { return new DayListItem(*this); }

private:
    enum Held : quint8 { HeldKind = 1, HeldSize = 2 };

    QVariant m_payload;
    QSize m_size;
    int m_kind = 0;
    quint8 m_held = 0;
};

#include "Tools/list/DayListItem.h"

#include "Tools/list/DayList.h"

QVariant DayListItem::data(int role) const
{
    switch (role) {
    case DayList::KindRole:
        return (m_held & HeldKind) ? QVariant(m_kind) : QVariant();
    case DayList::PayloadRole:
        return m_payload;
    case Qt::SizeHintRole:
        return (m_held & HeldSize) ? QVariant(m_size) : QVariant();
    default:
        return QListWidgetItem::data(role);
    }
}

void DayListItem::setData(int role, const QVariant& value)
{
    switch (role) {
    case DayList::KindRole:
        if ((m_held & HeldKind) && value.isValid() && value.toInt() == m_kind)
            return;
        m_kind = value.toInt();
        m_held = quint8(value.isValid() ? (m_held | HeldKind) : (m_held & ~HeldKind));
        break;
    case DayList::PayloadRole:
        if (m_payload == value)
            return;
        m_payload = value;
        break;
    case Qt::SizeHintRole:
        if ((m_held & HeldSize) && value.isValid() && value.toSize() == m_size)
            return;
        m_size = value.toSize();
        m_held = quint8(value.isValid() ? (m_held | HeldSize) : (m_held & ~HeldSize));
        break;
    default:
        QListWidgetItem::setData(role, value);
        return;
    }
    // Tells the list's model that the item changed, as the base's setData does: setting the flags is the
    // item's one public way to that, and it changes nothing else.
    if (listWidget())
        setFlags(flags());
}

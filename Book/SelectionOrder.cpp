/*
 * Each change goes to both the set and the list, so the two hold the same keys.
 */
#include "Book/SelectionOrder.h"

bool SelectionOrder::add(const QString& key)
{
    if (m_set.contains(key))
        return false;
    m_set.insert(key);
    m_order.append(key);
    return true;
}

void SelectionOrder::remove(const QString& key)
{
    if (m_set.remove(key))
        m_order.removeOne(key);
}

void SelectionOrder::clear()
{
    m_order.clear();
    m_set.clear();
}

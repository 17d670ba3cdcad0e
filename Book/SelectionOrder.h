#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// Keys selected in a list, in the order they were selected, with a set beside the order so that asking
// whether a key is selected costs the same with ten thousand rows as with ten. Each key once.
class SelectionOrder
{
public:
    bool contains(const QString& key) const { return m_set.contains(key); }
    // Appends `key` unless it is selected already; whether it was added.
    bool add(const QString& key);
    void remove(const QString& key);
    void clear();
    int size() const { return m_order.size(); }
    bool isEmpty() const { return m_order.isEmpty(); }
    // The keys in selection order.
    const QStringList& keys() const { return m_order; }

private:
    QStringList m_order;
    QSet<QString> m_set;
};

#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// A fixed map from the key of a source text to the text shown for it, filled once and read-only afterwards.
// Keys are kept in fill order as well so the table can be compared row by row with its source list.
class TranslationTable
{
public:
    // MD5 of the text's UTF-8 bytes as 32 lower-case hex digits. No trimming or normalisation: a trailing
    // space or a half-width colon gives another key.
    static QString keyOf(const QString& text);

    // Adds a row; keys are unique within a table.
    void insert(const QString& key, const QString& value);

    bool contains(const QString& key) const { return entries.contains(key); }
    // The value of `key`, or a null text when the table has no such key.
    QString value(const QString& key) const { return entries.value(key); }
    int size() const { return entries.size(); }
    const QStringList& keys() const { return order; }

private:
    QHash<QString, QString> entries;
    QStringList order;
};

#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// One copy of each text that many rows of a list repeat (an organiser's name, a state, a department, a
// business type): a row's record keeps the shared copy instead of a buffer of its own, so a list of
// thousands of rows pays for such a text once. Texts that differ from row to row gain nothing; at most
// `most` distinct texts are kept, after which further ones stay as they are, so a list of unique texts
// does not grow the set without end. GUI thread only, like the lists that own it.
class RowTexts
{
public:
    explicit RowTexts(int most = 512) : m_most(most) {}

    // `text` itself, or the kept copy equal to it (which it then shares).
    QString shared(const QString& text);
    void share(QString& text) { text = shared(text); }
    // Each text of `texts` shared, and the list too when an equal list was shared before.
    void share(QStringList& texts);
    void clear();

private:
    QSet<QString> m_texts;
    QSet<QStringList> m_lists;
    int m_most;
};

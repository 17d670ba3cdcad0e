/*
 * Replaces equal texts and lists with one kept, implicitly shared copy, through two hash sets that
 * stop growing at their limit.
 */
#include "Tools/list/RowTexts.h"

QString RowTexts::shared(const QString& text)
{
    // A null or empty text holds no buffer of its own.
    if (text.isEmpty())
        return text;
    const auto kept = m_texts.constFind(text);
    if (kept != m_texts.cend())
        return *kept;
    if (m_texts.size() < m_most)
        m_texts.insert(text);
    return text;
}

void RowTexts::share(QStringList& texts)
{
    if (texts.isEmpty())
        return;
    const auto kept = m_lists.constFind(texts);
    if (kept != m_lists.cend()) {
        texts = *kept;
        return;
    }
    for (QString& text : texts)
        share(text);
    // Stored after its texts were exchanged, so a later equal list receives those shared texts
    // too.
    if (m_lists.size() < m_most)
        m_lists.insert(texts);
}

void RowTexts::clear()
{
    m_texts.clear();
    m_lists.clear();
}

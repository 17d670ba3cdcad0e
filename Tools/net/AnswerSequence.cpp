/*
 * Counts rounds in m_current, where 0 means none has opened, and compares the numbers in option
 * maps with it.
 */
#include "Tools/net/AnswerSequence.h"

#include "Tools/net/HttpAnswer.h"

void AnswerSequence::stamp(QVariantMap& options) { options.insert(m_key, ++m_current); }

void AnswerSequence::join(QVariantMap& options)
{
    if (m_current == 0)
        m_current = 1;
    options.insert(m_key, m_current);
}

bool AnswerSequence::isCurrent(const QVariantMap& options) const
{
    // A missing key reads as 0, which must not match before the first round.
    return m_current != 0 && numberOf(options) == m_current;
}

bool AnswerSequence::isCurrent(const HttpAnswer& answer) const { return isCurrent(answer.options()); }

quint64 AnswerSequence::numberOf(const QVariantMap& options) const { return options.value(m_key).toULongLong(); }

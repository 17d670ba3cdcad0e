#pragma once

#include <QString>
#include <QVariantMap>

class HttpAnswer;

// Tells the answer of the latest request of one kind from the answers of requests it superseded: every
// request is stamped with a new number under the sequence's key in its option map, which comes back
// with the answer. The answer of a superseded request is stale and is dropped by its page.
// Requests that belong together (the pages of one list) join one round instead: they stay current
// together until the next stamp() or invalidate(). This is the one way the client tells stale answers.
class AnswerSequence
{
public:
    explicit AnswerSequence(const QString& key) : m_key(key) {}

    // Stamps a new request; the requests stamped before go stale.
    void stamp(QVariantMap& options);
    // Stamps a request as one more of the current round (the first round when none was opened): it stays
    // current until the next stamp() or invalidate().
    void join(QVariantMap& options);
    // Every request stamped so far goes stale; a new round opens.
    void invalidate() { ++m_current; }

    bool isCurrent(const QVariantMap& options) const;
    bool isCurrent(const HttpAnswer& answer) const;

    const QString& key() const { return m_key; }
    quint64 current() const { return m_current; }
    // The number an answer carries (0 when it carries none), for log lines.
    quint64 numberOf(const QVariantMap& options) const;

private:
    QString m_key;
    quint64 m_current = 0;
};

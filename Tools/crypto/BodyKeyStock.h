#pragma once

#include <QMutex>
#include <QString>

#include <deque>

// Body keys made ahead. Wrapping a key under the service's RSA key is the dearest step of a request's
// envelope, so idle transfer threads wrap a few keys before they are needed. Every key is handed out once
// and never again; a key waits at most MaxAgeMs, so that the time in it stays close to its use.
class BodyKeyStock
{
public:
    // A body key (BodyCipher::makeKey) and its wrapped form (empty when the public key is unusable).
    struct Key
    {
        QString text;
        QString wrapped;
    };

    static BodyKeyStock* instance();

    // A key that nobody got before: one made ahead for `publicKey`, or else one made now. Any thread.
    Key take(const QString& publicKey);
    // Makes keys for the public key last asked for until Size of them wait. Any thread.
    void topUp();
    // Whether at most half of Size keys wait (expired ones not counted) for a known public key: worth a
    // top-up. Topping up after every request would wake a thread for every key. Any thread.
    bool runningLow();

    // Keys waiting now (expired ones included).
    int waiting() const;

    static Key make(const QString& publicKey);

    static constexpr int Size = 8;
    static constexpr qint64 MaxAgeMs = 10000;

private:
    struct Made
    {
        Key key;
        qint64 madeAtMs = 0;  // monotonic
    };
    static qint64 nowMs();
    // Drops keys past their age. Called with the lock held.
    void dropExpired(qint64 now);

    mutable QMutex m_mutex;
    QString m_publicKey;
    std::deque<Made> m_keys;  // oldest first
};

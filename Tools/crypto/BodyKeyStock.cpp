/*
 * Holds a small mutex-guarded queue of wrapped body keys, so that a request can usually pick one
 * up without waiting for RSA. take records the public key in use and topUp makes keys for that
 * one, so nothing is stocked before the first take. The RSA work runs outside the lock, which is
 * why topUp checks the state again before it stores a key.
 */
#include "Tools/crypto/BodyKeyStock.h"

#include "Tools/crypto/BodyCipher.h"
#include "Tools/crypto/CryptoRSA.h"

#include <QElapsedTimer>
#include <QMutexLocker>

BodyKeyStock* BodyKeyStock::instance()
{
    static BodyKeyStock stock;
    return &stock;
}

qint64 BodyKeyStock::nowMs()
{
    static const QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

BodyKeyStock::Key BodyKeyStock::make(const QString& publicKey)
{
    Key key;
    key.text = BodyCipher::makeKey();
    key.wrapped = CryptoRSA::publicEncrypt(key.text, publicKey);
    return key;
}

void BodyKeyStock::dropExpired(qint64 now)
{
    // The oldest key is in front, so the scan stops at the first one young enough; a key exactly
    // 10000 ms old stays.
    while (!m_keys.empty() && now - m_keys.front().madeAtMs > MaxAgeMs)
        m_keys.pop_front();
}

BodyKeyStock::Key BodyKeyStock::take(const QString& publicKey)
{
    {
        QMutexLocker lock(&m_mutex);
        if (publicKey != m_publicKey) {
            // The waiting keys are wrapped under the former public key and are useless with the
            // new one.
            m_publicKey = publicKey;
            m_keys.clear();
        }
        dropExpired(nowMs());
        if (!m_keys.empty()) {
            // The newest: its time is the closest to now.
            Key key = std::move(m_keys.back().key);
            m_keys.pop_back();
            return key;
        }
    }
    return make(publicKey);
}

void BodyKeyStock::topUp()
{
    for (;;) {
        QString publicKey;
        {
            QMutexLocker lock(&m_mutex);
            dropExpired(nowMs());
            if (m_publicKey.isEmpty() || int(m_keys.size()) >= Size)
                return;
            publicKey = m_publicKey;
        }
        Made made{make(publicKey), 0};
        QMutexLocker lock(&m_mutex);
        // Another public key came meanwhile: this one is of no use.
        if (publicKey != m_publicKey)
            continue;
        // Another thread filled the stock meanwhile.
        if (int(m_keys.size()) >= Size)
            return;
        // Stamped under the lock, so that keys are pushed in time order, as dropExpired needs.
        made.madeAtMs = nowMs();
        m_keys.push_back(std::move(made));
    }
}

bool BodyKeyStock::runningLow()
{
    QMutexLocker lock(&m_mutex);
    dropExpired(nowMs());
    // With a Size of 8 this holds at 4 waiting keys or fewer.
    return !m_publicKey.isEmpty() && int(m_keys.size()) <= Size / 2;
}

int BodyKeyStock::waiting() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_keys.size());
}

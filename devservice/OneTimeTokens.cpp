/*
 * Keeps a table from token to end of life under one mutex: issue adds a row and consume takes it
 * out, so a second try with the same token finds nothing.
 */
#include "OneTimeTokens.h"

#include "ServiceCrypto.h"

#include <QDateTime>

QString OneTimeTokens::issue()
{
    const QString token = QString::fromLatin1(ServiceCrypto::randomBytes(24).toHex());
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    std::lock_guard<std::mutex> lock(mutex_);
    // Spent and expired tokens are forgotten as new ones come, so the table stays small.
    for (auto it = expiry_.begin(); it != expiry_.end();)
        it = it.value() <= now ? expiry_.erase(it) : std::next(it);
    expiry_.insert(token, now + lifetimeMs_);
    return token;
}

bool OneTimeTokens::consume(const QString& token)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = expiry_.find(token);
    if (token.isEmpty() || it == expiry_.end())
        return false;
    const bool live = it.value() > QDateTime::currentMSecsSinceEpoch();
    // The row goes even when its time is over; only the result tells the two cases apart.
    expiry_.erase(it);
    return live;
}

void OneTimeTokens::setLifetimeMs(qint64 ms)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Counts for tokens issued from now on; stored ends do not move.
    lifetimeMs_ = ms;
}

#pragma once

#include <QHash>
#include <QString>

#include <mutex>

// Tokens that count once and only within their lifetime: the captcha tokens ("tokenX") that both kinds
// of captcha obtain and that the code requests spend. Safe to use from the service's worker threads.
class OneTimeTokens
{
public:
    QString issue();
    // True exactly once per issued token, while it lives.
    bool consume(const QString& token);
    void setLifetimeMs(qint64 ms);

private:
    mutable std::mutex mutex_;
    QHash<QString, qint64> expiry_; // token -> end of life, ms since the epoch
    qint64 lifetimeMs_ = 5 * 60 * 1000;
};

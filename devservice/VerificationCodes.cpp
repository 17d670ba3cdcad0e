/*
 * Issues and checks SMS codes held in memory, one entry per purpose and number. A send fills the
 * entry unless the last one is too recent, and a check moves it towards used or voided. One mutex
 * guards the entries and the limits, so a check and its change of state are a single step.
 */
#include "VerificationCodes.h"

#include "ServiceCrypto.h"

#include <QDateTime>

QString VerificationCodes::newCode()
{
    // Uniform over 000000..999999: 32-bit draws above the last whole multiple of a million are redrawn.
    const quint32 limit = 4294000000u;
    // The limit is 4294 times 1000000, just under 2^32 = 4294967296. Without the redraw, the codes
    // 000000 to 967295 would come up slightly more often than the rest.
    for (;;) {
        const QByteArray bytes = ServiceCrypto::randomBytes(4);
        const quint32 value = (quint32(quint8(bytes[0])) << 24) | (quint32(quint8(bytes[1])) << 16)
                              | (quint32(quint8(bytes[2])) << 8) | quint32(quint8(bytes[3]));
        if (value < limit)
            return QStringLiteral("%1").arg(value % 1000000u, 6, 10, QLatin1Char('0'));
    }
}

VerificationCodes::Sent VerificationCodes::send(const QString& purpose, const QString& mobile)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    std::lock_guard<std::mutex> lock(mutex_);
    Entry& entry = entries_[key(purpose, mobile)];
    Sent sent;
    // A new entry has sentAtMs 0 and skips the gap. With a gap of 60000, a second request 45000 ms
    // after the first is refused with waitMs 15000, and the earlier code stays valid.
    if (entry.sentAtMs > 0 && now - entry.sentAtMs < resendGapMs_) {
        sent.waitMs = resendGapMs_ - (now - entry.sentAtMs);
        return sent;
    }
    // Replacing the whole entry also clears the wrong tries and both flags. The expiry is fixed
    // here, so a later setLifetimeMs affects only codes sent after it.
    entry = Entry{newCode(), now, now + lifetimeMs_, 0, false, false};
    sent.ok = true;
    sent.code = entry.code;
    return sent;
}

VerificationCodes::Check VerificationCodes::check(const QString& purpose, const QString& mobile, const QString& code)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = entries_.find(key(purpose, mobile));
    if (it == entries_.end() || it->code.isEmpty())
        return Check::Missing;
    Entry& entry = *it;
    // The order decides the answer: a spent code reports Used even after its lifetime has passed.
    if (entry.used)
        return Check::Used;
    if (entry.voided)
        return Check::Voided;
    if (QDateTime::currentMSecsSinceEpoch() >= entry.expiresAtMs)
        return Check::Expired;
    if (code != entry.code) {
        // With a limit of 5, the fifth wrong try voids the code but still answers Wrong. From the
        // sixth on the answer is Voided, even for the right code.
        if (++entry.wrongTries >= maxWrongTries_)
            entry.voided = true;
        return Check::Wrong;
    }
    entry.used = true;
    return Check::Ok;
}

QString VerificationCodes::lastCode(const QString& purpose, const QString& mobile) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_.value(key(purpose, mobile)).code;
}

void VerificationCodes::setLifetimeMs(qint64 ms)
{
    std::lock_guard<std::mutex> lock(mutex_);
    lifetimeMs_ = ms;
}

void VerificationCodes::setResendGapMs(qint64 ms)
{
    std::lock_guard<std::mutex> lock(mutex_);
    resendGapMs_ = ms;
}

void VerificationCodes::setMaxWrongTries(int tries)
{
    std::lock_guard<std::mutex> lock(mutex_);
    maxWrongTries_ = tries;
}

QString VerificationCodes::message(Check result)
{
    switch (result) {
    case Check::Ok:
        return QString();
    case Check::Wrong:
        return QStringLiteral("验证码错误，请重新输入");
    case Check::Expired:
        return QStringLiteral("验证码已过期，请重新获取");
    case Check::Used:
    case Check::Voided:
    case Check::Missing:
        break;
    }
    return QStringLiteral("验证码已失效，请重新获取");
}

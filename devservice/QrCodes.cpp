/*
 * Holds the login codes in one hash and moves each from waiting to confirmed, cancelled or
 * expired. One mutex guards the hash, the newest code and the lifetime; the public methods that
 * touch them take it, and the helpers ending in Locked rely on their caller to hold it, as it is
 * not recursive. No timer runs: expiry is worked out when a code is looked up or listed, and old
 * entries are dropped when a new code is issued.
 */
#include "QrCodes.h"

#include "ServiceCrypto.h"

#include <QDateTime>

#include <algorithm>

namespace {
qint64 qrCodesNowMs() { return QDateTime::currentMSecsSinceEpoch(); }
// Expired and cancelled codes are still answered for a while, so that a slow client learns their end.
const qint64 kKeepEndedMs = 10 * 60 * 1000;
}

QString QrCodes::issue()
{
    std::lock_guard<std::mutex> lock(mutex_);
    const qint64 now = qrCodesNowMs();
    dropStaleLocked(now);
    Entry entry;
    // 56 characters: a version-5 symbol, whose 4-pixel modules stay readable around the client's logo.
    entry.code = QString::fromLatin1(ServiceCrypto::randomBytes(28).toHex());
    entry.issuedAtMs = now;
    entry.expiresAtMs = now + lifetimeMs_;
    entries_.insert(entry.code, entry);
    last_ = entry.code;
    return entry.code;
}

// The pointer leads into the hash, so it is good only while the lock is held and no entry is added
// or removed.
QrCodes::Entry* QrCodes::findLocked(const QString& code)
{
    const QString key = code == QLatin1String("last") ? last_ : code;
    auto found = entries_.find(key);
    if (found == entries_.end())
        return nullptr;
    Entry& entry = *found;
    // Only the waiting states can run out; a confirmed or cancelled code keeps its state past its
    // time.
    if ((entry.state == State::WaitScan || entry.state == State::WaitLogin) && qrCodesNowMs() >= entry.expiresAtMs)
        entry.state = State::Expired;
    return &entry;
}

// Counts from expiresAtMs, not from the cancelling: with a lifetime of 120 s, a code cancelled
// after 5 s is dropped by the first issue from 720 s on. Confirmed codes are left for poll to
// remove.
void QrCodes::dropStaleLocked(qint64 now)
{
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->state != State::Confirmed && now >= it->expiresAtMs + kKeepEndedMs)
            it = entries_.erase(it);
        else
            ++it;
    }
}

std::optional<QrCodes::Entry> QrCodes::poll(const QString& code)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // "last" is a shorthand for the phone's side; a poll must name its code.
    if (code.isEmpty() || code == QLatin1String("last"))
        return std::nullopt;
    Entry* entry = findLocked(code);
    if (!entry)
        return std::nullopt;
    // Copied first, because removing the entry invalidates the pointer.
    const Entry copy = *entry;
    if (copy.state == State::Confirmed)
        entries_.remove(copy.code);
    return copy;
}

bool QrCodes::scan(const QString& code)
{
    std::lock_guard<std::mutex> lock(mutex_);
    Entry* entry = findLocked(code);
    if (!entry || (entry->state != State::WaitScan && entry->state != State::WaitLogin))
        return false;
    entry->state = State::WaitLogin;
    return true;
}

// A scan is not required before: WaitScan is accepted as well as WaitLogin. The number is stored
// unchecked, so the caller makes sure of the account.
bool QrCodes::confirm(const QString& code, const QString& mobile)
{
    std::lock_guard<std::mutex> lock(mutex_);
    Entry* entry = findLocked(code);
    if (!entry || (entry->state != State::WaitScan && entry->state != State::WaitLogin))
        return false;
    entry->state = State::Confirmed;
    entry->mobile = mobile;
    return true;
}

bool QrCodes::cancel(const QString& code)
{
    std::lock_guard<std::mutex> lock(mutex_);
    Entry* entry = findLocked(code);
    if (!entry || (entry->state != State::WaitScan && entry->state != State::WaitLogin))
        return false;
    entry->state = State::Cancelled;
    return true;
}

bool QrCodes::expire(const QString& code)
{
    std::lock_guard<std::mutex> lock(mutex_);
    Entry* entry = findLocked(code);
    if (!entry || (entry->state != State::WaitScan && entry->state != State::WaitLogin))
        return false;
    entry->state = State::Expired;
    // Moves the end forward to now, so the time until the entry is dropped also starts now.
    entry->expiresAtMs = std::min(entry->expiresAtMs, qrCodesNowMs());
    return true;
}

QList<QrCodes::Entry> QrCodes::live() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    QList<Entry> list;
    const qint64 now = qrCodesNowMs();
    // Works on copies, so Expired is shown in the list without being stored.
    for (Entry entry : entries_) {
        if ((entry.state == State::WaitScan || entry.state == State::WaitLogin) && now >= entry.expiresAtMs)
            entry.state = State::Expired;
        list.append(entry);
    }
    std::sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) { return a.issuedAtMs < b.issuedAtMs; });
    return list;
}

QString QrCodes::last() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Once poll has removed the newest code this is empty; it does not fall back to the next older
    // one.
    return entries_.contains(last_) ? last_ : QString();
}

void QrCodes::setLifetimeMs(qint64 ms)
{
    std::lock_guard<std::mutex> lock(mutex_);
    lifetimeMs_ = ms;
}

QString QrCodes::stateName(State state)
{
    switch (state) {
    case State::WaitScan: return QStringLiteral("WAIT_SCAN");
    case State::WaitLogin: return QStringLiteral("WAIT_LOGIN");
    case State::Cancelled: return QStringLiteral("CANCEL_LOGIN");
    case State::Expired: return QStringLiteral("SCAN_EXPIRED");
    case State::Confirmed: return QStringLiteral("SUCCEED_LOGIN");
    }
    return QString();
}

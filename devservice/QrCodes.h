#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <mutex>
#include <optional>

// The one-time login codes that the desktop client shows as a QR image, and what the phone has done with
// each: waiting to be scanned, scanned (waiting for the confirmation), cancelled, or confirmed by an
// account. A code lives for a settable time (120 s); a confirmed code is answered once and then gone.
// Safe to use from the service's worker threads.
class QrCodes
{
public:
    enum class State { WaitScan, WaitLogin, Cancelled, Expired, Confirmed };
    struct Entry
    {
        QString code;
        State state = State::WaitScan;
        qint64 issuedAtMs = 0;
        qint64 expiresAtMs = 0;
        QString mobile; // the confirming account's number
    };

    QString issue();
    // The code's state for a status poll; a confirmed code is removed by this call. Nothing for an unknown code.
    std::optional<Entry> poll(const QString& code);

    // The phone's side. `code` may be "last" for the newest live code. False when the code is unknown,
    // expired, or past the step (a confirmed or cancelled code stays so).
    bool scan(const QString& code);
    bool confirm(const QString& code, const QString& mobile);
    bool cancel(const QString& code);
    bool expire(const QString& code);

    // Codes still answered, oldest first (expired ones included until they are dropped).
    QList<Entry> live() const;
    // The newest issued code still known; empty when none.
    QString last() const;

    void setLifetimeMs(qint64 ms);
    static QString stateName(State state);

private:
    // With the lock held: the entry of `code` ("last" resolved), its state brought up to date.
    Entry* findLocked(const QString& code);
    void dropStaleLocked(qint64 now);

    mutable std::mutex mutex_;
    QHash<QString, Entry> entries_;
    QString last_;
    qint64 lifetimeMs_ = 120 * 1000;
};

#pragma once

#include <QHash>
#include <QString>

#include <mutex>

// The SMS codes the service has "sent", per purpose ("login", "register") and number: one live code per
// number (a new send replaces the earlier one), a minimum gap between two sends to a number, a lifetime,
// and a number of wrong tries after which the code is void. Safe to use from the service's worker threads.
class VerificationCodes
{
public:
    struct Sent
    {
        bool ok = false;
        QString code;      // six digits, when sent
        qint64 waitMs = 0; // when refused: time left before the next send
    };
    enum class Check { Ok, Wrong, Expired, Used, Voided, Missing };

    Sent send(const QString& purpose, const QString& mobile);
    // Ok spends the code; the last allowed wrong try voids it.
    Check check(const QString& purpose, const QString& mobile, const QString& code);
    // The live (or last) code of the number; empty when none was sent. For tests and the console.
    QString lastCode(const QString& purpose, const QString& mobile) const;

    void setLifetimeMs(qint64 ms);
    void setResendGapMs(qint64 ms);
    void setMaxWrongTries(int tries);

    // The service's answer text for a failed check.
    static QString message(Check result);

private:
    struct Entry
    {
        QString code;
        qint64 sentAtMs = 0;
        qint64 expiresAtMs = 0;
        int wrongTries = 0;
        bool used = false;
        bool voided = false;
    };
    static QString key(const QString& purpose, const QString& mobile) { return purpose + QLatin1Char('/') + mobile; }
    static QString newCode();

    mutable std::mutex mutex_;
    QHash<QString, Entry> entries_;
    qint64 lifetimeMs_ = 5 * 60 * 1000;
    qint64 resendGapMs_ = 60 * 1000;
    int maxWrongTries_ = 5;
};

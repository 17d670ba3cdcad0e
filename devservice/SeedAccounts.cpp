/*
 * Turns a small table of account kinds into full account records and supplies two sections keyed
 * by the same mobile numbers. addKinds() copies the given personal record for each row and
 * overrides what tells the accounts apart, so fields not set here come through from that copy. The
 * mobile number links a row to its entries in the sections, so a number changed in one place has
 * to change in the others.
 */
#include "SeedAccounts.h"

#include <QJsonArray>

namespace {
struct Kind
{
    const char* mobile;
    const char* userId;
    const char* name;
    int trialFlag;
    const char* businessType;
};

const Kind kKinds[] = {
    {"15800000003", "10003", "包月测试用户", 3, "PERSONAL"},
    {"15800000004", "10004", "付费测试用户", 3, "PERSONAL"},
    {"15800000005", "10005", "省分测试用户", 2, "PROVINCE"},
};
} // namespace

void SeedAccounts::addKinds(const QJsonObject& personal, QJsonObject& accounts)
{
    for (const Kind& kind : kKinds) {
        const QString id = QLatin1String(kind.userId);
        QJsonObject record = personal;
        record.insert(QStringLiteral("accessToken"), QStringLiteral("local-access-token-") + id);
        record.insert(QStringLiteral("userId"), id);
        record.insert(QStringLiteral("imUserId"), id);
        // The names are Chinese text in UTF-8, so they need fromUtf8(); QLatin1String would turn
        // each byte into a character of its own.
        record.insert(QStringLiteral("username"), QString::fromUtf8(kind.name));
        record.insert(QStringLiteral("account"), QLatin1String(kind.mobile));
        record.insert(QStringLiteral("imUserSig"), QStringLiteral("local-im-signature-") + id);
        record.insert(QStringLiteral("userSig"), QStringLiteral("local-user-signature-") + id);
        record.insert(QStringLiteral("nonce"), QStringLiteral("local-login-nonce-") + id);
        record.insert(QStringLiteral("trialFlag"), kind.trialFlag);
        record.insert(QStringLiteral("businessType"), QLatin1String(kind.businessType));
        record.insert(QStringLiteral("businessTypes"), QJsonArray{QLatin1String(kind.businessType)});
        accounts.insert(QLatin1String(kind.mobile), record);
    }
}

QJsonObject SeedAccounts::autoRenew() { return {{QStringLiteral("15800000003"), true}}; }

QJsonObject SeedAccounts::planEnds()
{
    return {{QStringLiteral("15800000003"), QStringLiteral("2027-01-16 23:59:59")},
            {QStringLiteral("15800000004"), QStringLiteral("2027-06-30 23:59:59")}};
}

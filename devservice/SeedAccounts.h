#pragma once

#include <QJsonObject>

// The seeded accounts of the kinds beside the built-in enterprise user (13800000001) and the personal free
// 13900000002: personal paid with a monthly subscription that renews itself (15800000003), personal paid
// without one (15800000004) and province paid (15800000005).
class SeedAccounts
{
public:
    // Adds them to `accounts` (number -> record), each made from the personal record `personal` with
    // identities, a name and a kind of its own.
    static void addKinds(const QJsonObject& personal, QJsonObject& accounts);
    // The section "autoRenew": number -> true for the accounts whose subscription renews itself.
    static QJsonObject autoRenew();
    // The section "planEnds": number -> the end date of a paid personal plan, which the permission answer
    // of that account carries as "iotInfo"."endTime".
    static QJsonObject planEnds();
};

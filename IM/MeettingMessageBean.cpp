/*
 * Each member is filled by a chained lookup and conversion, so construction cannot fail on odd
 * input.
 */
#include "IM/MeettingMessageBean.h"

MeettingMessageBean::MeettingMessageBean(const QJsonObject& json, QObject* parent)
    : QObject(parent)
    , notifyType(json.value(QStringLiteral("notifyType")).toString())
    , data(json.value(QStringLiteral("data")).toObject())
    , curEnv(json.value(QStringLiteral("curEnv")).toString())
{
}

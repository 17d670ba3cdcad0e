#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

// One server notice as parsed from its JSON text; no validation, a missing or mistyped key stays empty.
class MeettingMessageBean : public QObject
{
    Q_OBJECT
public:
    explicit MeettingMessageBean(const QJsonObject& json, QObject* parent = nullptr);

    QString notifyType;
    QJsonObject data;
    QString curEnv;
};

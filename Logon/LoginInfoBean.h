#pragma once

#include "LoginUserFunction.h"

#include <QObject>
#include <QString>

// The logged-in user's record; DataCenter keeps the current one.
class LoginInfoBean : public QObject
{
    Q_OBJECT
public:
    explicit LoginInfoBean(QObject* parent = nullptr);
    ~LoginInfoBean() override;

    QString accessToken;
    LoginUserFunction userFunction;
    int trialFlag = 0; // 0 enterprise, 1 personal free, 2 province paid, 3 personal paid
};

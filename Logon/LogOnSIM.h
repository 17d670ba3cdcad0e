#pragma once

#include "Logon/LoginBasePage.h"
#include "Tools/net/AnswerRoutes.h"
#include "Tools/net/AnswerSequence.h"

#include <QByteArray>
#include <QRegExp>
#include <QString>
#include <QVariantMap>

class HttpAnswer;
class HttpRequrest;
class QTimer;

namespace Ui {
class LogOnSIM;
}

// One-tap login with the SIM card of a mainland number: the service sends a login request to the phone
// and hands back a temporary token; the page then counts 59 s down and asks every second tick whether
// the phone has confirmed, until a login record arrives, a failure comes back or the time is up.
class LogOnSIM : public LoginBasePage
{
    Q_OBJECT
public:
    explicit LogOnSIM(QWidget* parent = nullptr);
    ~LogOnSIM() override;

    void resetPage() override;

    // The operator's help page ("login/sim_help_host" of the installation); empty without a valid host.
    static QString helpUrl();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private slots:
    void on_pushButton_logOn_clicked();
    void handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options);
    void on_btn_forgetpasswd_clicked();
    void on_btn_back_clicked();
    void on_btn_methodmore_clicked();
    void on_btn_methodmore1_clicked();
    // One second of the confirmation window (the countdown timer's timeout).
    void onCountdownTick();

private:
    void routeAnswers();
    void takeToken(const HttpAnswer& answer);
    void simFailed();
    bool numberComplete() const;
    // "登 录", enabled for a complete number, and never while the countdown runs.
    void restoreLoginButton();
    void refillNumber();
    void sendPoll();
    void completeLogin(const QJsonObject& user, const QString& traceId);

    HttpRequrest* requester = nullptr;
    Ui::LogOnSIM* ui;
    QRegExp phonePattern;
    QString tempToken;
    int countdown = 59;
    QTimer* countdownTimer = nullptr;
    // The polls, stamped one by one; a new token makes the answers to polls of the earlier one stale.
    AnswerSequence m_polls;
    // The number the current token was issued for (the field may be edited while the phone confirms).
    QString m_tokenNumber;
    AnswerRoutes m_answers{QStringLiteral("LogOnSIM")};
};

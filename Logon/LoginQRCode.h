#pragma once

#include "Tools/net/AnswerRoutes.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QVariantMap>
#include <QWidget>

namespace Ui {
class LoginQRCode;
}
class HttpAnswer;
class HttpRequrest;
class LoginQRCodeDialog;
class QShowEvent;
class QTimerEvent;

// Login by scanning a QR code with the mobile app: a hidden child of the landing page that covers it
// when started. It asks the service for a one-time code, paints it with the product logo, polls the
// code's status every two seconds and, once the phone confirms, completes the login and emits
// loginSuccess(). One status poll is in flight at a time, and each poll carries the code it asks about:
// answers for a code that is no longer shown are dropped, except the confirmation of the code shown last,
// which still logs in after the page was closed (the user confirmed on the phone).
class LoginQRCode : public QWidget
{
    Q_OBJECT
public:
    explicit LoginQRCode(QWidget* parent = nullptr);
    ~LoginQRCode() override;

    // Asks for a code and shows the page with it; nothing while such a request is in flight.
    void showQRCode();
    // Drops the code on screen and asks for a new one (the overlay's refresh, a failed poll).
    void reloadQRCode();

    QString currentCode() const { return qrCode; }
    bool isPolling() const { return pollTimerId != 0; }

signals:
    void loginSuccess();

private slots:
    void on_btn_close_clicked();
    void handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap option);

protected:
    void timerEvent(QTimerEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void statusAnswered(const HttpAnswer& answer);
    void firstCodeAnswered(const HttpAnswer& answer);
    void reloadAnswered(const HttpAnswer& answer);
    void takeCode(const HttpAnswer& answer);
    void handleStatus(const HttpAnswer& answer, const QString& polledCode);
    void completeLogin(const QJsonObject& user, const QString& traceId);
    void stopPolling();
    void showFailure(const HttpAnswer& answer);

    Ui::LoginQRCode* ui;
    HttpRequrest* requester;
    LoginQRCodeDialog* overlay;
    int pollTimerId;
    QString qrCode;      // the code now shown; empty: no code is live, nothing is polled
    bool showPending;    // a "GET_QRCODE_SHOW" request is in flight
    bool pollPending;    // a "GET_QRCODE_STATUS" request is in flight
    bool reloadPending;  // a "GET_QRCODE" request is in flight and still wanted (closing drops it)
    QString lastCode;    // the code shown last, also after the page closed: its confirmation still logs in
    AnswerRoutes m_answers{QStringLiteral("LoginQRCode")};
};

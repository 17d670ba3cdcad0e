#pragma once

#include <QWidget>

// The QR-code login over the landing page. For now it only records that a code was asked for.
class LoginQRCode : public QWidget
{
    Q_OBJECT
public:
    explicit LoginQRCode(QWidget* parent = nullptr);

    void showQRCode();

signals:
    void loginSuccess();
};

#pragma once

#include <QWidget>

namespace Ui {
class LoginQRCodeDialog;
}
class QMouseEvent;

// The transparent layer over the QR-code page: a panel over the code that shows the scanned state
// (0: waiting for the confirmation on the phone) or the expired state (1: with the refresh button).
// Mouse events on its transparent parts go on to the page beneath (its close button).
class LoginQRCodeDialog : public QWidget
{
    Q_OBJECT
public:
    explicit LoginQRCodeDialog(QWidget* parent = nullptr);
    ~LoginQRCodeDialog() override;

    // 0 scanned, 1 expired; other values only set the margins (the top one follows the language).
    void setScanState(int state);

signals:
    void refreshQRCode();

private slots:
    void on_btn_clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void forwardMouseEvent(QMouseEvent* event);

    Ui::LoginQRCodeDialog* ui;
};

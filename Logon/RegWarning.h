#pragma once

#include "Tools/widgets/MDialogBase.h"

#include <QTimer>

#include <memory>

namespace Ui {
class RegWarning;
}

// The anti-fraud warning shown each time the registration page is entered. Its one button can be pressed
// only after a five-second countdown, and it is the only way out: Esc and close requests do nothing.
class RegWarning : public MDialogBase
{
    Q_OBJECT
public:
    // `parent` is the widget the dialog centres over; it must not be null.
    explicit RegWarning(QWidget* parent);
    ~RegWarning() override;

    // Esc ends nothing here.
    void reject() override {}

    int remainingSeconds() const { return remaining; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private slots:
    void on_pushButtonOk_clicked();

private:
    void restartCountdown();
    void showCount(int seconds);
    void tick();

    std::unique_ptr<Ui::RegWarning> ui;
    QTimer tickTimer;
    int remaining = 5;
};

/*
 * Locks the OK button of a modal dialog behind a countdown. The constructor starts the timer, so
 * the seconds run from construction, not from showing; tick() lowers `remaining` and hands it to
 * showCount(), which relabels the button and unlocks it below one.
 */
#include "Logon/RegWarning.h"

#include "ui_RegWarning.h"

#include <QCloseEvent>
#include <QShowEvent>

RegWarning::RegWarning(QWidget* parent) : MDialogBase(parent), ui(std::make_unique<Ui::RegWarning>())
{
    ui->setupUi(this);
    setWindowFlag(Qt::FramelessWindowHint);
    setModal(true);
    setWindowFlags(windowFlags() | Qt::Dialog);
    setCornerRadius(10);

    tickTimer.setInterval(1000);
    connect(&tickTimer, &QTimer::timeout, this, &RegWarning::tick);
    restartCountdown();
    // restartCountdown() leaves the timer stopped, so the start has to come after it.
    tickTimer.start();

    setMovable(true, 0);
    trackDpiChanges();
}

RegWarning::~RegWarning() = default;

void RegWarning::restartCountdown()
{
    remaining = 5;
    tickTimer.stop();
    ui->pushButtonOk->setEnabled(false);
    showCount(remaining);
    adjustSize();
    setDpiFixedSize(0, 0);
}

void RegWarning::showCount(int seconds)
{
    if (seconds < 1) {
        ui->pushButtonOk->setEnabled(true);
        ui->pushButtonOk->setText(tr("我知道了"));
    } else {
        ui->pushButtonOk->setText(tr("我知道了(%1s)").arg(seconds));
    }
}

void RegWarning::tick()
{
    // From 5 the label runs down to 1s; the fifth tick reaches 0, unlocks the button and stops the
    // timer.
    --remaining;
    showCount(remaining);
    if (remaining == 0)
        tickTimer.stop();
}

void RegWarning::on_pushButtonOk_clicked() { accept(); }

void RegWarning::closeEvent(QCloseEvent* event) { event->ignore(); }

void RegWarning::showEvent(QShowEvent* event)
{
    if (QWidget* over = parentWidget()) {
        // A dialog is placed in screen coordinates: over an 800-wide parent at x 100, a 300-wide
        // dialog goes to 350.
        const QPoint origin = over->mapToGlobal(QPoint(0, 0));
        move(origin.x() + (over->width() - width()) / 2, origin.y() + (over->height() - height()) / 2);
    }
    MDialogBase::showEvent(event);
}

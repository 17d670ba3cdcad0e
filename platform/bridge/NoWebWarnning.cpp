/*
 * Builds a frameless, window-modal notice from its form and, in an English session, replaces the
 * form's texts with fixed English ones. The button's click closes it.
 */
#include "platform/bridge/NoWebWarnning.h"
#include "ui_NoWebWarnning.h"

#include "Tools/session/SessionContext.h"

NoWebWarnning::NoWebWarnning(QWidget* parent) : MWidgetBase(parent), ui(std::make_unique<Ui::NoWebWarnning>())
{
    ui->setupUi(this);
    // The English texts are fixed, whatever the catalogue holds.
    if (SessionContext::current()->isEnglish()) {
        ui->labelTitle->setText(QStringLiteral("This feature is unavailable"));
        ui->labelTopic->setText(QStringLiteral(
            "Your current system version is too low and lacks the necessary web runtime environment. To ensure stable "
            "functionality, this feature is temporarily unavailable.You can try the following methods:\n1.Upgrade your "
            "operating system to Windows 10 or later"));
        ui->pushButtonISee->setText(QStringLiteral("I see"));
    }
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setMovable(true, 0);
    setWindowModality(Qt::WindowModal);
    setDarkShadow();
    setAttribute(Qt::WA_TranslucentBackground, true);
    // Comes last so that the size fits whichever texts were set above.
    adjustSize();
}

NoWebWarnning::~NoWebWarnning() = default;

// setupUi() connects this slot by its name, so renaming it or the button leaves the click without
// effect.
void NoWebWarnning::on_pushButtonISee_clicked() { close(); }

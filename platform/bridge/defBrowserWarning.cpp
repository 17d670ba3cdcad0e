/*
 * Fills a frameless notice with the caller's texts and closes it with result 0 at the button.
 */
#include "platform/bridge/defBrowserWarning.h"
#include "ui_defBrowserWarning.h"

defBrowserWarning::defBrowserWarning(const QString& title, const QString& text, const QString& buttonText, QWidget* parent)
    : MDialogBase(parent), ui(std::make_unique<Ui::defBrowserWarning>())
{
    ui->setupUi(this);
    ui->labelTitle->setText(title);
    ui->labelContent->setText(text);
    ui->pushButtonISee->setText(buttonText);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground, true);
    setDarkShadow();
    trackDpiChanges();
    // Comes after the texts are set, so the window takes the size they need.
    adjustSize();
}

defBrowserWarning::~defBrowserWarning() = default;

// Connected by its name through setupUi(): renaming the button or this slot breaks the link.
void defBrowserWarning::on_pushButtonISee_clicked() { done(0); }

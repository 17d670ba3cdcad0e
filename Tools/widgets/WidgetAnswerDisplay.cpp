#include "Tools/widgets/WidgetAnswerDisplay.h"

#include "Tools/widgets/DialogHost.h"
#include "Tools/widgets/TipsDlg.h"
#include "Tools/widgets/TipsWidgetSingle.h"

#include <QCoreApplication>
#include <QFileDialog>

namespace {
// Every program and test that links the widget kit shows the request layer's failures with it, from
// the moment its application object exists.
void installWidgetAnswerDisplay()
{
    static WidgetAnswerDisplay display;
    AnswerDisplay::install(&display);
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(installWidgetAnswerDisplay)

QWidget* WidgetAnswerDisplay::hostWindow() { return DialogHost::window(); }

void WidgetAnswerDisplay::showBox(const QString& text, const QString& title, const QString& button, QWidget* parent)
{
    // The box's labels show plain text only, so markup in a service's "msg" is shown as written.
    TipsWidgetSingle::instance()->showTips(text, title, button, parent, QString(), true, false);
}

void WidgetAnswerDisplay::showKeyedBox(const QString& key, const QString& text, const QString& button,
                                       std::function<void(int)> done)
{
    TipsWidgetSingle::instance()->showKeyedTips(key, QString(), text, button, QString(), std::move(done), nullptr,
                                                false, false);
}

void WidgetAnswerDisplay::showToast(const QString& text, QWidget* parent)
{
    // The toast deletes itself when it has faded out.
    (new TipsDlg(text, parent))->show();
}

QString WidgetAnswerDisplay::chooseSavePath(const QString& caption, const QString& suggestedPath)
{
    return QFileDialog::getSaveFileName(nullptr, caption, suggestedPath, QStringLiteral("*"));
}

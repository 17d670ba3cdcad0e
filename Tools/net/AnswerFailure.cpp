/*
 * Shows a failed answer's message through the installed AnswerDisplay, or does nothing when none
 * is installed. The box functions all end in showTips(), which fills in the default button and
 * parent, while showToast() calls the display itself.
 */
#include "Tools/net/AnswerFailure.h"

#include "Tools/net/AnswerDisplay.h"
#include "Tools/net/HttpAnswer.h"
#include "translation/translateText.h"

namespace {
// Dereferences the display, so callers check it for null first; the result is null when there is
// no host window either.
QWidget* parentOrHost(AnswerDisplay* display, QWidget* parent) { return parent ? parent : display->hostWindow(); }

QString buttonOrConfirm(const QString& button)
{
    return button.isEmpty() ? translateText(QStringLiteral("确认")) : button;
}

void showTips(const QString& text, const QString& title, QWidget* parent, const QString& button)
{
    if (AnswerDisplay* display = AnswerDisplay::current())
        display->showBox(text, title, buttonOrConfirm(button), parentOrHost(display, parent));
}
} // namespace

void AnswerFailure::showMessage(const QString& text, QWidget* parent, const QString& button)
{
    // An empty text line leaves the message to the title line alone.
    showTips(QString(), text, parent, button);
}

bool AnswerFailure::showBox(const HttpAnswer& answer, QWidget* parent, const QString& button)
{
    if (answer.toldByRequestLayer() || answer.hidden())
        return false;
    showMessage(answer.msg(), parent, button);
    return true;
}

void AnswerFailure::showBoxAlways(const HttpAnswer& answer, QWidget* parent, const QString& button)
{
    // Has no told-or-hidden check, so even a quiet request's failure opens a box.
    showMessage(answer.msg(), parent, button);
}

bool AnswerFailure::showBoxText(const HttpAnswer& answer, QWidget* parent, const QString& button)
{
    if (answer.toldByRequestLayer() || answer.hidden())
        return false;
    showTips(answer.msg(), QString(), parent, button);
    return true;
}

bool AnswerFailure::showToast(const HttpAnswer& answer, QWidget* parent)
{
    if (answer.toldByRequestLayer() || answer.hidden())
        return false;
    if (AnswerDisplay* display = AnswerDisplay::current())
        display->showToast(answer.msg(), parentOrHost(display, parent));
    return true;
}

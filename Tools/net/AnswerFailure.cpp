#include "Tools/net/AnswerFailure.h"

#include "Tools/net/HttpAnswer.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/DialogHost.h"
#include "Tools/widgets/TipsWidgetSingle.h"
#include "translation/translateText.h"

namespace {
QWidget* parentOrHost(QWidget* parent) { return parent ? parent : DialogHost::window(); }

QString buttonOrConfirm(const QString& button)
{
    return button.isEmpty() ? translateText(QStringLiteral("确认")) : button;
}

// The box's labels show plain text only, so markup in a service's "msg" is shown as written.
void showTips(const QString& text, const QString& title, QWidget* parent, const QString& button)
{
    TipsWidgetSingle::instance()->showTips(text, title, buttonOrConfirm(button), parentOrHost(parent), QString(), true,
                                           false);
}
} // namespace

void AnswerFailure::showMessage(const QString& text, QWidget* parent, const QString& button)
{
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
    Utils::showToast(answer.msg(), parentOrHost(parent));
    return true;
}

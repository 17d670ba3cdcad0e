#include "Tools/net/AnswerFailure.h"

#include "Tools/net/HttpAnswer.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/DialogHost.h"
#include "Tools/widgets/TipsWidgetSingle.h"
#include "translation/translateText.h"

namespace {
QWidget* parentOrHost(QWidget* parent) { return parent ? parent : DialogHost::window(); }
} // namespace

bool AnswerFailure::showBox(const HttpAnswer& answer, QWidget* parent)
{
    if (answer.toldByRequestLayer())
        return false;
    TipsWidgetSingle::instance()->showTips(QString(), answer.msg(), translateText(QStringLiteral("确认")),
                                           parentOrHost(parent), QString(), true, false);
    return true;
}

void AnswerFailure::showBoxAlways(const HttpAnswer& answer, QWidget* parent)
{
    TipsWidgetSingle::instance()->showTips(QString(), answer.msg(), translateText(QStringLiteral("确认")),
                                           parentOrHost(parent), QString(), true, false);
}

bool AnswerFailure::showBoxText(const HttpAnswer& answer, QWidget* parent)
{
    if (answer.toldByRequestLayer())
        return false;
    TipsWidgetSingle::instance()->showTips(answer.msg(), QString(), translateText(QStringLiteral("确认")),
                                           parentOrHost(parent), QString(), true, false);
    return true;
}

bool AnswerFailure::showToast(const HttpAnswer& answer, QWidget* parent)
{
    if (answer.toldByRequestLayer())
        return false;
    Utils::showToast(answer.msg(), parentOrHost(parent));
    return true;
}

#include "NewGuideWidget.h"

#include "platform/bridge/StandInCalls.h"

NewGuideWidget::NewGuideWidget(QWidget* parent) : MDialogBase(parent)
{
    setObjectName(QStringLiteral("NewGuideWidget"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(640, 480);
}

// The pages arrive with the feature guide; until then one page stands for them and the call is recorded.
bool NewGuideWidget::buildPages(bool fromMenu, bool modal)
{
    StandInCalls::record(QStringLiteral("NewGuideWidget::buildPages(%1,%2)").arg(fromMenu ? 1 : 0).arg(modal ? 1 : 0));
    return true;
}

void NewGuideWidget::preparePages() { StandInCalls::record(QStringLiteral("NewGuideWidget::preparePages")); }

void NewGuideWidget::hideEvent(QHideEvent* event)
{
    MDialogBase::hideEvent(event);
    emit hideCall();
}

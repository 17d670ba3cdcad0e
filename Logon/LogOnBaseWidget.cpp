#include "LogOnBaseWidget.h"

#include "platform/bridge/StandInCalls.h"

LogOnBaseWidget::LogOnBaseWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("LogOnBaseWidget"));
}

// The login pages arrive with the login area; until then the call is recorded.
void LogOnBaseWidget::showMainPage() { StandInCalls::record(QStringLiteral("LogOnBaseWidget::showMainPage")); }

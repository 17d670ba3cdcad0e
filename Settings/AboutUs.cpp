#include "Settings/AboutUs.h"

#include "platform/bridge/StandInCalls.h"

AboutUs::AboutUs(QWidget* parent) : MWidgetBase(parent)
{
    setObjectName(QStringLiteral("AboutUs"));
    StandInCalls::record(QStringLiteral("AboutUs::AboutUs"));
}


#include "MeetInfoTips.h"

#include "platform/bridge/StandInCalls.h"

MeetInfoTips::MeetInfoTips(QWidget* parent) : MWidgetBase(parent)
{
    setObjectName(QStringLiteral("MeetInfoTips"));
    StandInCalls::record(QStringLiteral("MeetInfoTips::MeetInfoTips"));
}


#include "MeetInfoTips.h"

#include "platform/bridge/StandInCalls.h"

MeetInfoTips::MeetInfoTips(QWidget* parent) : MWidgetBase(parent)
{
    setObjectName(QStringLiteral("MeetInfoTips"));
    // A window of its own over its white cover.
    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool);
    StandInCalls::record(QStringLiteral("MeetInfoTips::MeetInfoTips"));
}


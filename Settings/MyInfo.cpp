#include "Settings/MyInfo.h"

#include "platform/bridge/StandInCalls.h"

MyInfo::MyInfo(QWidget* parent) : MWidgetBase(parent)
{
    setObjectName(QStringLiteral("MyInfo"));
    // A window of its own over its white cover.
    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool);
}

void MyInfo::updateUI() { StandInCalls::record(QStringLiteral("MyInfo::updateUI")); }

#include "MyInfo.h"

#include "platform/bridge/StandInCalls.h"

MyInfo::MyInfo(QWidget* parent) : MWidgetBase(parent) { setObjectName(QStringLiteral("MyInfo")); }

void MyInfo::updateUI() { StandInCalls::record(QStringLiteral("MyInfo::updateUI")); }

#include "MainRoomPage.h"

#include "platform/bridge/StandInCalls.h"

MainRoomPage::MainRoomPage(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("MainRoomPage")); }

void MainRoomPage::refreshOnShow() { StandInCalls::record(QStringLiteral("MainRoomPage::refreshOnShow")); }

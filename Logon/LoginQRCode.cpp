#include "LoginQRCode.h"

#include "platform/bridge/StandInCalls.h"

LoginQRCode::LoginQRCode(QWidget* parent) : QWidget(parent) {}

void LoginQRCode::showQRCode() { StandInCalls::record(QStringLiteral("LoginQRCode::showQRCode")); }

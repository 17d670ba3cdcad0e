#include "Logon/LoginBasePage.h"

LoginBasePage::LoginBasePage(QWidget* parent) : QWidget(parent) {}

#include "LoginBasePage.h"

LoginBasePage::LoginBasePage(QWidget* parent) : QWidget(parent) {}

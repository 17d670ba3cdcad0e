#include "Settings/SettingAccountManager.h"

SettingAccountManager::SettingAccountManager(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SettingAccountManager"));
}

void SettingAccountManager::updateUI() {}

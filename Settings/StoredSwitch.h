#pragma once

#include <QString>

// An on/off option as the general page keeps it in the settings file: written "true" or "false"; read as
// on unless it is "0" or "false" in any letter case.
class StoredSwitch
{
public:
    static bool isOn(const QString& stored);
    static QString text(bool on);
};

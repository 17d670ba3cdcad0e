#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>

class QWidget;

// Small helpers used across the program, all static. The bodies live in one file per area.
class Utils
{
public:
    // --- identity and encoding (UtilsSystem.cpp) ---

    // --- window helpers (UtilsWindow.cpp) ---

    // --- text helpers and validators (UtilsText.cpp) ---

    // --- browser, screens and files (UtilsDesktop.cpp) ---
};

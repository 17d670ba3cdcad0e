#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>

// Calls that reached the parts of the program which still stand in for their subsystem (the create/join
// controller, the settings window, the main window), in the order they came, so that call sequences
// across them can be checked.
class StandInCalls
{
public:
    static void record(const QString& call);
    static QStringList calls();
    static void clear();
};

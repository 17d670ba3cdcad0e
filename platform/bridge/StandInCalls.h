#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>

// Calls that reached the placeholder pages which still stand in for their area (the address book, the
// booking and history windows, the settings window, ...), in the order they came, so that call sequences
// across them can be checked. Nothing is kept unless a test turns recording on: the running program's
// list never grows.
class StandInCalls
{
public:
    static void setRecording(bool on);
    static void record(const QString& call);
    static QStringList calls();
    static void clear();
};

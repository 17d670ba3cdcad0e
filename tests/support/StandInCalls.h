#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>

// Calls noted in the order they came, so that a test can check a sequence across several objects (the
// tests' own hooks note them). Nothing is kept unless a test turns recording on: the running program's
// list never grows.
class StandInCalls
{
public:
    static void setRecording(bool on);
    static void record(const QString& call);
    static QStringList calls();
    static void clear();
};

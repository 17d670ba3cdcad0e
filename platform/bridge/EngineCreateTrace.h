#pragma once

#include <QString>

// The trace id of the meeting create under way: the start controller sets it when the service's create
// check answers (GUI thread), the engine's create-finished notification reads it (engine's thread).
class EngineCreateTrace
{
public:
    static QString id();
    static void setId(const QString& id);
};

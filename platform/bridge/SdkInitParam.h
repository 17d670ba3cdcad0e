#pragma once

#include <QString>

// The engine's initialisation record, filled by start-up; the invoker keeps a copy.
struct SdkInitParam
{
    QString hostPath;    // the engine's host program
    QString sdkLogPath;  // the engine's log folder
    QString sdkDataPath; // the engine's data folder
    QString appKey;      // 32 lower-case hex characters, an installation setting
    int reservedInt1 = 0;
    int reservedInt2 = 0;
    int reservedInt3 = 0;
    QString reservedText1;
    bool reservedFlag = false;
    QString reservedText2;
    int reservedInt4 = 0;
    QString language;    // "CN", "TC" or "US"
    QString reservedText3;
    int reservedInt5 = 0;
};

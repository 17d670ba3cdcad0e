#pragma once

#include "Logon/PuzzleCut.h"

#include <QString>

// Finds and loads the puzzle module on first use. It lies beside the program; a program elsewhere (a test)
// names it in TESSALY_PUZZLE_MODULE.
class PuzzleModule
{
public:
    // The module's entry point, loading the module on the first call; null, with the reason logged once
    // per failed call, when it cannot be loaded (a later call tries again).
    static CutPuzzleFunction cutter();
    // Where the module is looked for, in order.
    static QStringList candidates();
};

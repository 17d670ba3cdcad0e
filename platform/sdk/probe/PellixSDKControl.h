#pragma once

// Test control of the probe SDK stand-in: the result of PellixInit and the record of every call.
// Not part of the SDK's interface; only tests include it.

#include "PellixSDK.h"

#include <optional>
#include <string>
#include <vector>

struct PellixCall
{
    std::string function;                            // "PellixInit", ...
    std::vector<std::optional<std::string>> arguments; // the bytes of each text as passed; nullopt for a null pointer
};

// Every call since the last reset, oldest first.
PELLIX_API std::vector<PellixCall> pellixRecordedCalls();
// Forgets the calls and restores the init result 0.
PELLIX_API void pellixResetControl();
// What PellixInit returns from now on.
PELLIX_API void pellixSetInitResult(int result);

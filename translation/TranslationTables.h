#pragma once

#include "translation/TranslationTable.h"

// The two tables that translateText consults: built once from the compiled-in row list, never changed.
// Both keep the list's order; one row is Chinese-only and one English-only.
class TranslationTables
{
public:
    static const TranslationTable& chinese();
    static const TranslationTable& english();
};

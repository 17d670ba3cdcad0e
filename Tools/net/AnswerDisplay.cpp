/*
 * Keeps one non-owning pointer that install() sets and current() reads.
 */
#include "Tools/net/AnswerDisplay.h"

namespace {
AnswerDisplay*& installed()
{
    static AnswerDisplay* display = nullptr;
    return display;
}
} // namespace

AnswerDisplay::~AnswerDisplay()
{
    // A display already replaced leaves its successor installed.
    if (installed() == this)
        installed() = nullptr;
}

AnswerDisplay* AnswerDisplay::current() { return installed(); }

void AnswerDisplay::install(AnswerDisplay* display) { installed() = display; }

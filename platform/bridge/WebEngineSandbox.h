#pragma once

#include <QString>
#include <QStringList>

// Whether the web engine runs its sandbox. Chromium refuses to start its sandbox as root and then ends
// the whole program, without a word, when the first page opens; so a root run (a fresh container, a CI
// machine) turns the sandbox off before the web engine starts, and says so once in the log.
// Without the sandbox the engine needs no zygote processes either (they exist to start sandboxed render
// processes): it then starts each render process directly, so none of its processes outlives the last page.
class WebEngineSandbox
{
public:
    // What the decision rests on.
    struct Facts
    {
        bool root = false;
        QString disableVariable;  // QTWEBENGINE_DISABLE_SANDBOX, null when not set
        QString chromiumFlags;    // QTWEBENGINE_CHROMIUM_FLAGS
        QStringList arguments;    // the program's command line
    };

    static Facts current();
    // Whether the engine would run its sandbox with these facts.
    static bool alreadyDisabled(const Facts& facts);
    // Whether the program must turn the sandbox off itself.
    static bool mustDisable(const Facts& facts);
    // The engine's flags with the zygote left out, when the sandbox is off; `flags` otherwise.
    static QString flagsFor(const Facts& facts, bool disabling);
    // Before the web engine initialises: turns the sandbox off where it cannot run, and the zygote with
    // it (once per process). True when it turned the sandbox off.
    static bool prepare();
};

#pragma once

#include <functional>

class QObject;
class QWidget;

// The double-click pause of a button that follows an input rule: the button is off for a moment after
// a press and then comes back only when its page's rule holds, so the pause never brings back a button
// whose fields were emptied meanwhile.
class RuleClickGuard
{
public:
    static constexpr int kPauseMs = 500;

    // Disables `button` now; after the pause (while `context` lives) enables it as `rule` says (no
    // rule: always).
    static void hold(QObject* context, QWidget* button, std::function<bool()> rule);
};

/*
 * Disables the button at once and evaluates the rule when the timer fires, not at the press.
 */
#include "Tools/widgets/RuleClickGuard.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

void RuleClickGuard::hold(QObject* context, QWidget* button, std::function<bool()> rule)
{
    if (!button)
        return;
    button->setEnabled(false);
    // Disabling a focused button makes Qt pass the focus on; the parent takes it instead.
    if (QWidget* parent = button->parentWidget())
        parent->setFocus();
    QPointer<QWidget> guarded(button);
    QTimer::singleShot(kPauseMs, context, [guarded, rule] {
        if (guarded)
            guarded->setEnabled(!rule || rule());
    });
}

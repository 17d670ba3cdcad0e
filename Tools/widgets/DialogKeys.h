#pragma once

#include <functional>

class QAbstractButton;
class QKeyEvent;
class QWidget;

// The keys of a small dialog: Esc closes `window`; Return and Enter run `accept` while `acceptButton` is
// enabled (and do nothing while it is not). Returns whether the key was one of these; the caller passes
// any other key on to its base class.
namespace DialogKeys {
bool handle(QKeyEvent* event, QWidget* window, const QAbstractButton* acceptButton, const std::function<void()>& accept);
}

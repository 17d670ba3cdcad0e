/*
 * Holds the registered window in a QPointer, which turns null when that window is destroyed.
 */
#include "Tools/widgets/DialogHost.h"

#include <QPointer>
#include <QWidget>

namespace {
QPointer<QWidget>& registered()
{
    static QPointer<QWidget> window;
    return window;
}
} // namespace

QWidget* DialogHost::window() { return registered().data(); }

void DialogHost::setWindow(QWidget* window) { registered() = window; }

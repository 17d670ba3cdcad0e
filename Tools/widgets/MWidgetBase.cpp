/*
 * Binds MWindowBase to QWidget and only forwards the parent.
 */
#include "Tools/widgets/MWidgetBase.h"

MWidgetBase::MWidgetBase(QWidget* parent) : MWindowBase<QWidget>(parent) {}

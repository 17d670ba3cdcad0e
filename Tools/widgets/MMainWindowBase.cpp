/*
 * Binds MWindowBase to QMainWindow and only forwards the parent.
 */
#include "Tools/widgets/MMainWindowBase.h"

MMainWindowBase::MMainWindowBase(QWidget* parent) : MWindowBase<QMainWindow>(parent) {}

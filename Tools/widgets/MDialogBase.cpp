/*
 * Binds the MWindowBase template to QDialog; moc cannot process templates with Q_OBJECT.
 */
#include "Tools/widgets/MDialogBase.h"

MDialogBase::MDialogBase(QWidget* parent) : MWindowBase<QDialog>(parent) {}

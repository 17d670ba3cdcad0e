#include "MDialogBase.h"

MDialogBase::MDialogBase(QWidget* parent) : MWindowBase<QDialog>(parent) {}

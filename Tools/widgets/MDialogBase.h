#pragma once

#include "Tools/widgets/MWindowBase.h"

#include <QDialog>

// Base of the program's dialogs: design size, screen tracking, shadow, rounded outline, drag.
class MDialogBase : public MWindowBase<QDialog>
{
    Q_OBJECT
public:
    explicit MDialogBase(QWidget* parent = nullptr);
};

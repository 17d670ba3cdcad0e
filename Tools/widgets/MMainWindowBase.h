#pragma once

#include "Tools/widgets/MWindowBase.h"

#include <QMainWindow>

// Base of the main window: design size, screen tracking, shadow, rounded outline, drag.
class MMainWindowBase : public MWindowBase<QMainWindow>
{
    Q_OBJECT
public:
    explicit MMainWindowBase(QWidget* parent = nullptr);
};

#pragma once

#include "Tools/widgets/MWindowBase.h"

#include <QWidget>

// Base of the program's plain windows: design size, screen tracking, shadow, rounded outline, drag.
class MWidgetBase : public MWindowBase<QWidget>
{
    Q_OBJECT
public:
    explicit MWidgetBase(QWidget* parent = nullptr);
};

#pragma once

#include "Tools/MWidgetBase.h"

// The prompt offered when the clipboard holds a meeting invitation; its content comes with the join area.
class MeetInfoTips : public MWidgetBase
{
    Q_OBJECT
public:
    explicit MeetInfoTips(QWidget* parent = nullptr);

};

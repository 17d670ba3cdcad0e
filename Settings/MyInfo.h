#pragma once

#include "Tools/widgets/MWidgetBase.h"

// The my-info card opened from the home page's avatar; its fields come with the account area.
class MyInfo : public MWidgetBase
{
    Q_OBJECT
public:
    explicit MyInfo(QWidget* parent = nullptr);
    // Fills the card from the current user record.
    void updateUI();
};

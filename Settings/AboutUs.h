#pragma once

#include "Tools/widgets/MWidgetBase.h"

// The about page (version, agreements, log upload); its content comes with the settings area.
class AboutUs : public MWidgetBase
{
    Q_OBJECT
public:
    explicit AboutUs(QWidget* parent = nullptr);

};

/*
 * Builds the bubble from its form, after initAppResources has been called.
 */
#include "Meet/AiToolTip.h"

#include "Tools/util/AppResources.h"
#include "ui_AiToolTip.h"

AiToolTip::AiToolTip(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::AiToolTip>())
{
    initAppResources();
    ui->setupUi(this);
}

AiToolTip::~AiToolTip() = default;

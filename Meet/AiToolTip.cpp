#include "AiToolTip.h"

#include "ui_AiToolTip.h"

AiToolTip::AiToolTip(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::AiToolTip>())
{
    ui->setupUi(this);
}

AiToolTip::~AiToolTip() = default;

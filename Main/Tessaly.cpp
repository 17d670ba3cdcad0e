#include "Tessaly.h"

#include "DataCenter.h"
#include "Meet/Meet.h"
#include "platform/bridge/StandInCalls.h"

#include <QVBoxLayout>

Tessaly::Tessaly(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Tessaly"));
    m_meet = new Meet(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_meet);
    DataCenter* dc = DataCenter::instance();
    dc->homePage = this;
    dc->meetPage = m_meet;
}

// The navigation and its pages arrive with the home-page area; until then the call is recorded.
void Tessaly::refreshHome() { StandInCalls::record(QStringLiteral("Tessaly::refreshHome")); }

/*
 * Wraps one agenda list in a stacked widget, reloads it on demand or for a matching routing type,
 * and passes the list's edit requests on to the meeting home page.
 */
#include "Meet/MeetSchedule.h"
#include "ui_MeetSchedule.h"

#include "DataCenter.h"
#include "Meet/HomeMeetPage.h"
#include "Meet/Meet.h"
#include "Meet/MeetPlan.h"
#include "Tools/util/AppResources.h"

MeetSchedule::MeetSchedule(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::MeetSchedule>())
{
    initAppResources();
    ui->setupUi(this);
    setAttribute(Qt::WA_StyledBackground);
    m_plan = new MeetPlan(this);
    ui->stackedWidget->addWidget(m_plan);
    connect(m_plan, &MeetPlan::notify_tab_meetting_signal, this, &MeetSchedule::switch_tab_meetting_slot);
}

MeetSchedule::~MeetSchedule() = default;

void MeetSchedule::refreshList()
{
    m_plan->reload();
}

void MeetSchedule::refreshIfPlan(const QString& type)
{
    if (type == QLatin1String("PLAN"))
        m_plan->reload();
}

void MeetSchedule::switch_tab_meetting_slot(QString type, QString a2, QString a3, QString a4)
{
    // With no home page to take it, the request is dropped silently.
    if (Meet* meet = HomeMeetPage::get())
        meet->switch_tab_meetting_slot(type, a2, a3, a4);
}

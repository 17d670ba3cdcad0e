#pragma once

#include <QString>
#include <QWidget>

#include <memory>

namespace Ui {
class MeetSchedule;
}
class MeetPlan;

// The agenda page of the home page ("待办日程"): its title over the agenda list, whose edit requests it
// hands to the meeting home page.
class MeetSchedule : public QWidget
{
    Q_OBJECT
public:
    explicit MeetSchedule(QWidget* parent = nullptr);
    ~MeetSchedule() override;

    // Reloads the agenda's meetings.
    void refreshList();
    // Reloads the agenda when a routing request of `type` "PLAN" asks for it.
    void refreshIfPlan(const QString& type);

    MeetPlan* plan() const { return m_plan; }

public slots:
    void switch_tab_meetting_slot(QString type, QString a2, QString a3, QString a4 = QString());

private:
    std::unique_ptr<Ui::MeetSchedule> ui;
    MeetPlan* m_plan = nullptr;
};

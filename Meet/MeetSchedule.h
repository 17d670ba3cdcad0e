#pragma once

#include "QWidget"

// The agenda page of the home page; its lists come with the meeting-lists area.
class MeetSchedule : public QWidget
{
    Q_OBJECT
public:
    explicit MeetSchedule(QWidget* parent = nullptr);
    // Reloads the agenda's meetings.
    void refreshList();
    // Reloads the agenda when a routing request of `type` "PLAN" asks for it.
    void refreshIfPlan(const QString& type);
};

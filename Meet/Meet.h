#pragma once

#include <QWidget>

// The home page's meeting page: quick meeting, join by number and the meeting lists. Posted work of the
// meeting engine uses it as context, so that it is dropped once the page is gone.
class Meet : public QWidget
{
    Q_OBJECT
public:
    explicit Meet(QWidget* parent = nullptr);

    // Hides the quick-meeting and join-by-number panels once a meeting runs.
    void hideStartPanels();
    // Asks the service for the hint about the user's next scheduled meeting.
    void requestScheduleHint();
};

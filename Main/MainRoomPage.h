#pragma once

#include <QWidget>

// The meeting-space page of the home page (meeting history and cloud recordings).
class MainRoomPage : public QWidget
{
    Q_OBJECT
public:
    explicit MainRoomPage(QWidget* parent = nullptr);

    // Refreshes the list on show.
    void refreshOnShow();
};

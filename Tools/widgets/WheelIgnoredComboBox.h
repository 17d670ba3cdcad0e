#pragma once

#include <QComboBox>

// Combo box that ignores the mouse wheel while it is closed, so that scrolling a form never changes it
// by accident; the open list still scrolls.
class WheelIgnoredComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit WheelIgnoredComboBox(QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

#pragma once

#include <QWidget>

// A widget with a thin line along its bottom edge, starting 50 px from the left.
class BottomLineWidget : public QWidget
{
    Q_OBJECT
public:
    explicit BottomLineWidget(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

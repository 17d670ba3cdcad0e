#pragma once

#include <QLabel>

// A label with a dashed horizontal line through its middle (a separator in forms).
class DashedLineLabel : public QLabel
{
    Q_OBJECT
public:
    explicit DashedLineLabel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

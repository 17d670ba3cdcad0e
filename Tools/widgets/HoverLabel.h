#pragma once

#include <QLabel>

// A QLabel that reports the mouse entering and leaving it.
class HoverLabel : public QLabel
{
    Q_OBJECT
public:
    explicit HoverLabel(QWidget* parent = nullptr);

signals:
    void enterLabel();
    void leaveLabel();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

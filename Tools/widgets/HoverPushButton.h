#pragma once

#include <QPushButton>

// A QPushButton that reports the mouse entering and leaving it.
class HoverPushButton : public QPushButton
{
    Q_OBJECT
public:
    explicit HoverPushButton(QWidget* parent = nullptr);

signals:
    void enterButton();
    void leaveButton();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

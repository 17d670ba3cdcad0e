#pragma once

#include "Tools/widgets/QBkgBase.h"

#include <QPushButton>

// A push button that paints its state images, its checked image while checked (see QBkgBase), and
// reports the mouse entering and leaving it.
class QBkgPushButton : public QBkgBase<QPushButton>
{
    Q_OBJECT
public:
    explicit QBkgPushButton(QWidget* parent = nullptr);

signals:
    void pressedArrow();
    void customEnterEvent();
    void customLeaveEvent();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool isCheckedState() const override;
};

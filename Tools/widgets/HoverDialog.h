#pragma once

#include <QDialog>

// A QDialog that reports the mouse entering and leaving it.
class HoverDialog : public QDialog
{
    Q_OBJECT
public:
    explicit HoverDialog(QWidget* parent = nullptr);

signals:
    void enterDialog();
    void leaveDialog();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

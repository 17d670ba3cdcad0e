#pragma once

#include <QListWidget>

// The borderless, transparent list with the kit's hover and selection colours that the contact, group,
// meeting and recording pages use; it reports presses on the empty space below its items.
class MListWidget : public QListWidget
{
    Q_OBJECT
public:
    explicit MListWidget(QWidget* parent = nullptr);

signals:
    void clickNoDataItem();
    void changeOldItemStyleSheet(QListWidgetItem* item);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
};

#pragma once

#include <QListWidget>
#include <QPointer>

// A list that hands every mouse press and move to its target (the parent given at construction)
// instead of handling them.
class ListWidget : public QListWidget
{
    Q_OBJECT
public:
    explicit ListWidget(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void forward(QMouseEvent* event);

    QPointer<QWidget> m_target;
};

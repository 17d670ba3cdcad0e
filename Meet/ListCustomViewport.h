#pragma once

#include <QPointer>
#include <QWidget>

class QAbstractScrollArea;

// The transparent layer over the lazy list that holds its row widgets; a wheel turn over it scrolls
// the list by whole rows.
class ListCustomViewport : public QWidget
{
    Q_OBJECT
public:
    ListCustomViewport(QWidget* parent, QWidget* listViewport, QAbstractScrollArea* area);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<QAbstractScrollArea> m_area;
};

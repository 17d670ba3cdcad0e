#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// The record of one pop-out side panel for WidgetWideManager. The panel is not owned: a panel deleted
// on close leaves the record empty, and the manager skips it.
class Widget : public QObject
{
    Q_OBJECT
public:
    // Type 0: a click elsewhere or the cursor check may hide the panel; other types only hideAll().
    // The third argument has no effect.
    Widget(QWidget* panel, int type, int unused = 0);

    QWidget* widget() const { return m_widget; }
    int type() const { return m_type; }

private:
    QPointer<QWidget> m_widget;
    int m_type = 0;
};

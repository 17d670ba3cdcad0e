#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QMouseEvent;
class QWidget;
class Widget;

// Hides the main window's pop-out side panels when the user presses elsewhere in the window. Panels
// sit at the window's right edge; a press on a panel's own strip keeps it open.
class WidgetWideManager : public QObject
{
    Q_OBJECT
public:
    explicit WidgetWideManager(QObject* parent = nullptr);

    // Registers a record (not owned; a deleted record drops out of the list).
    void addWidget(Widget* record);
    // A press in the window at event's position (window coordinates).
    void handleMouseMove(QWidget* window, QMouseEvent* event);
    // The global cursor position, as handlePoint.
    void handleCursor(QWidget* window);
    // A point in global coordinates; only x counts.
    void handlePoint(QWidget* window, int x, int y);
    // Hides every registered panel, whatever its type.
    void hideAll();

    int count() const { return m_records.size(); }

private:
    // The records with a live panel, in order; empty records leave the list.
    QList<Widget*> liveRecords();

    QList<QPointer<Widget>> m_records;
};

/*
 * Hides registered side panels by comparing a horizontal position with each panel's strip. The
 * hiding methods walk a separate list from liveRecords, which also erases deleted records, so
 * count() can drop after such a call.
 */
#include "Tools/widgets/WidgetWideManager.h"

#include "Tools/widgets/Widget.h"

#include <QCursor>
#include <QMouseEvent>

WidgetWideManager::WidgetWideManager(QObject* parent) : QObject(parent) {}

void WidgetWideManager::addWidget(Widget* record) { m_records.append(record); }

QList<Widget*> WidgetWideManager::liveRecords()
{
    QList<Widget*> live;
    for (auto it = m_records.begin(); it != m_records.end();) {
        if (it->isNull()) {
            it = m_records.erase(it);
            continue;
        }
        // A record that has only lost its panel is skipped here but stays in m_records and in
        // count().
        if ((*it)->widget())
            live.append(*it);
        ++it;
    }
    return live;
}

void WidgetWideManager::handleMouseMove(QWidget* window, QMouseEvent* event)
{
    if (!window || !event)
        return;
    for (Widget* record : liveRecords()) {
        QWidget* panel = record->widget();
        // With a window 1000 wide and a panel 300 wide, x 699 hides the panel and x 700 keeps it.
        if (record->type() == 0 && event->x() < window->width() - panel->width() && !panel->isHidden())
            panel->hide();
    }
}

void WidgetWideManager::handleCursor(QWidget* window)
{
    const QPoint cursor = QCursor::pos();
    handlePoint(window, cursor.x(), cursor.y());
}

void WidgetWideManager::handlePoint(QWidget* window, int x, int)
{
    if (!window)
        return;
    const QRect g = window->geometry();
    for (Widget* record : liveRecords()) {
        QWidget* panel = record->widget();
        // Global x must lie strictly right of the window's left edge, so a point outside on that
        // side hides nothing.
        if (record->type() == 0 && g.x() < x && x < g.x() + window->width() - panel->width() && !panel->isHidden())
            panel->hide();
    }
}

void WidgetWideManager::hideAll()
{
    for (Widget* record : liveRecords()) {
        if (!record->widget()->isHidden())
            record->widget()->hide();
    }
}

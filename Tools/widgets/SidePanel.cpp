/*
 * Sizes and positions a panel against its host and registers it with the main window's manager,
 * which is looked up anew on each use. Both widgets are held by QPointer, so a deleted one reads
 * as null and place() falls back to other sizes or does nothing.
 */
#include "Tools/widgets/SidePanel.h"

#include "Tools/widgets/DialogHost.h"
#include "Tools/widgets/Widget.h"
#include "Tools/widgets/WidgetWideManager.h"

SidePanel::SidePanel(QWidget* panel, QWidget* host, int width)
    : QObject(panel), m_panel(panel), m_host(host), m_width(width)
{
    panel->hide();
    // Runs with the default height rule and no overhang; after useHostHeight() or setOverhang(),
    // place() must be called again.
    place();
    if (WidgetWideManager* panels = manager()) {
        // The record goes with the panel.
        auto* record = new Widget(panel, 0);
        record->setParent(panel);
        panels->addWidget(record);
    }
}

WidgetWideManager* SidePanel::manager()
{
    QWidget* window = DialogHost::window();
    return window ? window->findChild<WidgetWideManager*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void SidePanel::hideAll()
{
    if (WidgetWideManager* panels = manager())
        panels->hideAll();
}

void SidePanel::place()
{
    if (!m_panel)
        return;
    QWidget* window = DialogHost::window();
    const int height = (window && !m_hostHeight) ? window->height() : (m_host ? m_host->height() : m_panel->height());
    m_panel->resize(m_width, height);
    const int hostWidth = m_host ? m_host->width() : m_panel->width();
    // A host 1000 wide, a panel 400 wide and an overhang of 10 give x = 610.
    m_panel->move(hostWidth - m_panel->width() + m_overhang, 1);
}

void SidePanel::hide()
{
    if (m_panel)
        m_panel->hide();
}

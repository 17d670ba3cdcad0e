#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class WidgetWideManager;

// The placement of one pop-out side panel (the detail panels of the list pages): it covers the right
// edge of its host at the main window's full height, and the main window's panel manager hides it when
// the user presses elsewhere. The helper belongs to the panel; the panel belongs to the host.
class SidePanel : public QObject
{
    Q_OBJECT
public:
    // Registers `panel` with the main window's manager (when there is a main window), hides it and
    // places it at `host`'s right edge with the fixed `width`.
    SidePanel(QWidget* panel, QWidget* host, int width);

    // The panel `width` wide, as tall as the main window (the host without one, or always the host after
    // useHostHeight), at the host's right edge.
    void place();
    // Panels that belong to one page rather than to the window take the page's height.
    void useHostHeight() { m_hostHeight = true; }
    // Panels that reach `pixels` past the host's right edge (their own frame lies there).
    void setOverhang(int pixels) { m_overhang = pixels; }
    void hide();

    QWidget* panel() const { return m_panel; }
    QWidget* host() const { return m_host; }

    // The main window's panel manager, found through DialogHost; null without a main window.
    static WidgetWideManager* manager();
    // Hides every registered panel, as a press on the empty part of a list does.
    static void hideAll();

private:
    QPointer<QWidget> m_panel;
    QPointer<QWidget> m_host;
    int m_width;
    bool m_hostHeight = false;
    int m_overhang = 0;
};

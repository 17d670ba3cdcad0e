/*
 * Keeps a hover flag for a button and restyles it when the flag changes. Enter and leave events
 * set it in the usual case; a filter on the whole application watches mouse moves for the times
 * when no leave event arrives, and a press drops it too.
 */
#include "Book/AddrBookGroupItemButton.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyle>

AddrBookGroupItemButton::AddrBookGroupItemButton(QWidget* parent) : QPushButton(parent)
{
    setStyleSheet(QStringLiteral("\nQPushButton {\n    background-image: url(:/res/main/addrBook/more.png);\n    background-origin: content;\n"
                                 "    background-position: center;\n    background-repeat: no-repeat;\nborder:0px;\n}\n\n"
                                 "QPushButton[isHovered=\"true\"]{\n    background-color: rgba(142,152,180,0.25);\n    border-radius: 4px;\n}\n"));
    qApp->installEventFilter(this);
}

void AddrBookGroupItemButton::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    emit hoverStateChanged();
    // A style sheet reads the property selector when the widget is polished, so a new value shows
    // only after this pair.
    style()->unpolish(this);
    style()->polish(this);
}

bool AddrBookGroupItemButton::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove && m_hovered) {
        // The move may belong to another widget with its own coordinates, so the global position
        // is used.
        const QPoint at = mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPos());
        if (!rect().contains(at))
            setHovered(false);
    }
    return QPushButton::eventFilter(watched, event);
}

void AddrBookGroupItemButton::mousePressEvent(QMouseEvent* event)
{
    QPushButton::mousePressEvent(event);
    setHovered(false);
}

void AddrBookGroupItemButton::enterEvent(QEvent* event)
{
    setHovered(true);
    QPushButton::enterEvent(event);
}

void AddrBookGroupItemButton::leaveEvent(QEvent* event)
{
    setHovered(false);
    QPushButton::leaveEvent(event);
}

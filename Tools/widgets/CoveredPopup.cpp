/*
 * Creates the cover as a window of its own that takes no focus; being a child of the owner, it is
 * deleted with it.
 */
#include "Tools/widgets/CoveredPopup.h"

QWidget* makeWhiteCover(const QString& styleSheet, QWidget* owner, bool stayOnTop)
{
    auto* cover = new QWidget(owner);
    cover->setStyleSheet(styleSheet);
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus;
    if (stayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    cover->setWindowFlags(flags);
    cover->setFocusPolicy(Qt::NoFocus);
    return cover;
}

/*
 * Starts a crumb flat, so no button frame is drawn around its text.
 */
#include "Book/DirButton.h"

DirButton::DirButton(QWidget* parent) : QPushButton(parent), m_key(QStringLiteral(""))
{
    setFlat(true);
}

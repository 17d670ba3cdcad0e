/*
 * Stores an id, a kind and a clickable flag beside a normal push button and sets its look through
 * style sheets. The flag is only a record for the code that uses the button: clearing it does not
 * disable the QPushButton, which still emits clicked. The setters for id and flag return the
 * button so that calls can be chained.
 */
#include "Tools/widgets/TSButton.h"

TSButton::TSButton(QWidget* parent) : QPushButton(parent) { setCursor(Qt::PointingHandCursor); }

TSButton::TSButton(int id, QWidget* parent) : QPushButton(parent), m_id(id) { setCursor(Qt::PointingHandCursor); }

TSButton::TSButton(int id, const QString& text, const QString& styleSheet, const QString& kind, QWidget* parent)
    : QPushButton(text, parent), m_id(id), m_kind(kind)
{
    setStyleSheet(styleSheet.isEmpty() ? defaultStyle() : styleSheet);
    setCursor(Qt::PointingHandCursor);
}

QString TSButton::defaultStyle()
{
    return QStringLiteral("QPushButton{font-size:14px;border:none;height:36px;border-radius:4px;"
                          "background-color:transparent;color:#1D2341;}"
                          "QPushButton:hover{background-color:rgba(238, 239, 244, 1);}"
                          "QPushButton:pressed{background-color:rgba(8, 148, 247, 0.2);color:rgba(29, 35, 65, 1);}");
}

TSButton* TSButton::setId(int id)
{
    m_id = id;
    return this;
}

TSButton* TSButton::setClickable(bool clickable)
{
    m_clickable = clickable;
    return this;
}

void TSButton::setDisabledStyle()
{
    // Replaces the whole style sheet, including one passed to the constructor. A later
    // setClickable(true) restores the flag but not the earlier look.
    setStyleSheet(QStringLiteral("QPushButton{font-size:14px;border:none;height:36px;border-radius:4px;"
                                 "background-color:#FFFFFF;color:rgba(142,152,180,1);}"
                                 "QPushButton:hover{background-color:#FFFFFF;}"
                                 "QPushButton:pressed{background-color:#FFFFFF;}"));
    m_clickable = false;
}

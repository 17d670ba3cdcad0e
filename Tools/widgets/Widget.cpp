/*
 * Stores the panel and its type; the record starts without a parent.
 */
#include "Tools/widgets/Widget.h"

Widget::Widget(QWidget* panel, int type, int) : QObject(nullptr), m_widget(panel), m_type(type) {}

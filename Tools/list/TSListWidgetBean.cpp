/*
 * Hands the parent to QObject, which deletes the bean with it.
 */
#include "Tools/list/TSListWidgetBean.h"

TSListWidgetBean::TSListWidgetBean(QObject* parent) : QObject(parent) {}

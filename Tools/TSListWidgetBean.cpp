#include "TSListWidgetBean.h"

TSListWidgetBean::TSListWidgetBean(QObject* parent) : QObject(parent) {}

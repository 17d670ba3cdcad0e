/*
 * Gives the QBkgBase template a concrete plain widget that can carry Q_OBJECT.
 */
#include "Tools/widgets/QBkgWidget.h"

QBkgWidget::QBkgWidget(QWidget* parent) : QBkgBase<QWidget>(parent) {}

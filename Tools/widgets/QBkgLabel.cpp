/*
 * Gives the QBkgBase template a concrete label class that can carry Q_OBJECT.
 */
#include "Tools/widgets/QBkgLabel.h"

QBkgLabel::QBkgLabel(QWidget* parent) : QBkgBase<QLabel>(parent) {}

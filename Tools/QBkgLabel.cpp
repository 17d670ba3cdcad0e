#include "QBkgLabel.h"

QBkgLabel::QBkgLabel(QWidget* parent) : QBkgBase<QLabel>(parent) {}

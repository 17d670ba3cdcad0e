#pragma once

#include "Tools/widgets/QBkgBase.h"

#include <QLabel>

// A label that paints its state images, a ".gif" or a QR code (see QBkgBase).
class QBkgLabel : public QBkgBase<QLabel>
{
    Q_OBJECT
public:
    explicit QBkgLabel(QWidget* parent = nullptr);
};

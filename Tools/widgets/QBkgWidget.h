#pragma once

#include "Tools/widgets/QBkgBase.h"

#include <QWidget>

// A plain widget that paints its state images, a ".gif" or a QR code (see QBkgBase).
class QBkgWidget : public QBkgBase<QWidget>
{
    Q_OBJECT
public:
    explicit QBkgWidget(QWidget* parent = nullptr);
};

#pragma once

#include "Tools/widgets/MWidgetBase.h"

#include <memory>

namespace Ui {
class NoWebWarnning;
}

// Notice that a feature needing the embedded web runtime cannot open on this system. Its owner keeps it
// and shows it again; closing only hides it.
class NoWebWarnning : public MWidgetBase
{
    Q_OBJECT
public:
    explicit NoWebWarnning(QWidget* parent);
    ~NoWebWarnning() override;

private slots:
    void on_pushButtonISee_clicked();

private:
    std::unique_ptr<Ui::NoWebWarnning> ui;
};

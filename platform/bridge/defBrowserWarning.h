#pragma once

#include "Tools/widgets/MDialogBase.h"

#include <memory>

namespace Ui {
class defBrowserWarning;
}

// Modal notice that a page cannot be opened because no usable default browser is set; the caller
// supplies the texts.
class defBrowserWarning : public MDialogBase
{
    Q_OBJECT
public:
    defBrowserWarning(const QString& title, const QString& text, const QString& buttonText, QWidget* parent = nullptr);
    ~defBrowserWarning() override;

private slots:
    void on_pushButtonISee_clicked();

private:
    std::unique_ptr<Ui::defBrowserWarning> ui;
};

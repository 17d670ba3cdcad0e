#pragma once

#include "Tools/widgets/MDialogBase.h"

#include <QTimer>

#include <memory>

namespace Ui {
class Loading;
}

// The loading overlay: a small dark square with a spinning gif, modal for the whole application and
// centred on the main window. Nested show and hide requests are counted (one count for the process), so
// overlapping requests show one overlay that goes when the last one ends. If nobody hides it, it resets
// the count and hides itself when the time-out has passed since it appeared.
class Loading : public MDialogBase
{
    Q_OBJECT
public:
    explicit Loading(QWidget* parent = nullptr, int timeoutMs = 30000);
    ~Loading() override;

    void showLoading();
    void hideLoading();

    static int nestingCount();
    bool isAnimating() const;

private:
    void endLoading();

    std::unique_ptr<Ui::Loading> ui;
    QTimer m_hideTimer;
};

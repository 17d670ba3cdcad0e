#pragma once

#include "Tools/widgets/DpiTracker.h"

#include <QMainWindow>
#include <QTimer>

class QScreen;

namespace Ui {
class QSplashMainWindow;
}

// The white card shown while the program starts: a picture and the maker's line. Once the main window
// is up, finish() closes it after a short delay (longer when a stored login went straight home) and
// raises the main window. It deletes itself when closed.
class QSplashMainWindow : public DpiTracker<QMainWindow>
{
    Q_OBJECT
public:
    explicit QSplashMainWindow(QWidget* parent = nullptr);
    ~QSplashMainWindow() override;

    void finish();
    // The close delay finish() chose (0 before it was called).
    int closeDelayMs() const { return m_closeTimer.interval(); }

    // Centres `window` on the available area of `screen`; without a screen it goes to (0, 0).
    static void place(QWidget* window, QScreen* screen);

private:
    void closeNow();

    Ui::QSplashMainWindow* ui = nullptr;
    QTimer m_closeTimer;
};

#pragma once

#include "Tools/widgets/MDialogBase.h"

#include <memory>

namespace Ui {
class TipsWidgetClass;
}

// The program's message box: a frameless white card with a title, a text, up to two buttons and an
// optional close button. A single button always takes the right-hand (filled) place. A box that is not
// blocking closes itself (and is deleted) on every way out and reports the way through pushButtonClicked:
// 0 left, 1 right, -1 close button or Esc. A blocking box runs with exec.
class TipsWidget : public MDialogBase
{
    Q_OBJECT
public:
    // With closeOnLogout the box closes when SessionContext::logoutClosePopWindow is emitted.
    TipsWidget(QWidget* parent = nullptr, bool closeOnLogout = false);
    ~TipsWidget() override;

    // Fills and shows the box (empty parts are left out). Blocking: returns exec's result, 1 for the
    // right button and 0 for every other way out. Otherwise shows it centred on the parent and returns 0.
    int setContent(const QString& text, const QString& title, const QString& firstText, const QString& secondText,
                   bool rightAlignButtons, bool closeOnPopWindowSignal);
    // One button, on the right.
    void setTexts(const QString& text, const QString& title, const QString& buttonText, bool closeOnPopWindowSignal);

    void setBlocking(bool blocking);
    void setCloseButtonVisible(bool visible);
    void setLeftButtonStyle(const QString& style);
    void setRightButtonStyle(const QString& style);
    // Grey out ("#D3D3D3") and disable one button.
    void greyOutLeftButton();
    void greyOutRightButton();
    // A native framed window titled "Tessaly" with the product icon and a plain white 400 × 162 look,
    // instead of the frameless card with its painted shadow.
    void useNativeWindowLook();

signals:
    void pushButtonClicked(int index);
    void closeSignal();

public slots:
    void reject() override;

private slots:
    void on_pushButton_left_clicked();
    void on_pushButton_right_clicked();
    void on_pushButton_close_clicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void removeTextSpacers();
    // A box that is not blocking ends by hiding, then closing (Qt::WA_DeleteOnClose deletes it).
    void finish();

    std::unique_ptr<Ui::TipsWidgetClass> ui;
    bool m_blocking = false;
    bool m_closeButtonShown = false;
};

#pragma once

#include "Tools/widgets/MDialogBase.h"

#include <memory>

namespace Ui {
class ButtonInput;
}

// Small modal prompt: a title line, one input field, "取消" on the left and "确定" on the right. It only
// hands the typed text to its owner through the two signals; in digits-only mode it is the meeting
// password prompt (masked, digits only, at most 16). Deletes itself when closed.
class ButtonInput : public MDialogBase
{
    Q_OBJECT
public:
    explicit ButtonInput(QWidget* parent = nullptr);
    ~ButtonInput() override;

    // Each non-empty text replaces its item (title, field text, left text and style, right text and
    // style); an empty one leaves it. An empty field disables the right button and takes the focus.
    void setTexts(const QString& title, const QString& inputText, const QString& leftText, const QString& leftStyle,
                  const QString& rightText, const QString& rightStyle, bool closeOnConfirm);
    void setDigitsOnly(bool on);

signals:
    void leftBtnSignal(QString text);
    void rightBtnSignal(QString text);

public slots:
    void on_cancel_clicked();
    void on_ok_clicked();

public:
    // Connected to the field by the constructor (not a slot: no form object of that name to bind to).
    void on_input_textChanged(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The field gives up the keyboard focus, so that its placeholder shows.
    void releaseInputFocus();

    std::unique_ptr<Ui::ButtonInput> ui;
    bool m_closeOnConfirm = false;
    bool m_digitsOnly = false;
};

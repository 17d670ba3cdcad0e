#pragma once

#include <QSize>
#include <QWidget>

#include <memory>

namespace Ui {
class CheckBox;
}

// Picture check box with an optional text button and two disabled states:
// 0 unchecked, 1 checked, 2 unchecked and disabled, 3 checked and disabled.
class CheckBox : public QWidget
{
    Q_OBJECT
public:
    enum State { Unchecked = 0, Checked = 1, UncheckedDisabled = 2, CheckedDisabled = 3 };

    explicit CheckBox(QWidget* parent = nullptr);
    ~CheckBox() override;

    int state() const { return m_state; }
    // 0/1 are refused while disabled, 3 while in 2 and 2 while in 3; with notify, 0/1 report checkedSignal.
    void setState(int state, bool notify);
    // Shows the text button ("全选" by default) and widens the box.
    void setText(const QString& text, const QSize& extra = QSize(0, 0), const QString& style = QString());
    // true: enabled and unchecked; false: disabled, keeping whether it was checked.
    void setCheckEnabled(bool enabled);

    // The new state after asking for `requested` in `current`, or `current` when refused.
    static int nextState(int current, int requested);
    static QString imageOf(int state);

signals:
    void checkedSignal(bool checked);

public slots:
    void on_btn_check_box_clicked();
    void on_btn_text_clicked();

private:
    void applyImage(int state);

    std::unique_ptr<Ui::CheckBox> ui;
    int m_state = Unchecked;
    QString m_baseStyle;
};

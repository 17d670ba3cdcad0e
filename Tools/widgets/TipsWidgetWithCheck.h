#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TipsWidgetWithCheck;
}

// A message box with a check box under its text. Application modal; closes and deletes itself once a
// button is pressed (the check box can be read in the pushButtonClicked handler).
class TipsWidgetWithCheck : public QDialog
{
    Q_OBJECT
public:
    explicit TipsWidgetWithCheck(QWidget* parent = nullptr);
    ~TipsWidgetWithCheck() override;

    // The same button rules as TipsWidget: one text goes on the right; both give left and right.
    void setContent(const QString& text, const QString& firstText, const QString& secondText);
    // Shows the check row.
    void setCheckBox(const QString& text, bool checked);
    bool isChecked() const;
    void setLeftButtonStyle(const QString& style);
    void setRightButtonStyle(const QString& style);

signals:
    void pushButtonClicked(int index);

private slots:
    void on_pushButton_left_clicked();
    void on_pushButton_right_clicked();

private:
    std::unique_ptr<Ui::TipsWidgetWithCheck> ui;
};

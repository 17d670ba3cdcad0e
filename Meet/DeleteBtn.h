#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class DeleteBtn;
}

// A small frameless pop-up with the single button "删除"; a click is reported as the text "delete".
class DeleteBtn : public QDialog
{
    Q_OBJECT
public:
    explicit DeleteBtn(QWidget* parent = nullptr);
    ~DeleteBtn() override;

signals:
    void pushButtonClicked(QString action);

public slots:
    void on_pushButton_delete_clicked();

private:
    std::unique_ptr<Ui::DeleteBtn> ui;
};

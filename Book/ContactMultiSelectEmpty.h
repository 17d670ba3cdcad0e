#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class ContactMultiSelectEmpty;
}

// The "no result" panel: a picture and a message. Its "直接添加" button stays hidden unless a host asks.
class ContactMultiSelectEmpty : public QWidget
{
    Q_OBJECT
public:
    explicit ContactMultiSelectEmpty(QWidget* parent = nullptr);
    ~ContactMultiSelectEmpty() override;

    void setText(const QString& text);
    QString text() const;
    void setAddButtonVisible(bool visible);

signals:
    void btnAddSignal();

public slots:
    void on_pushButton_clicked();

private:
    std::unique_ptr<Ui::ContactMultiSelectEmpty> ui;
};

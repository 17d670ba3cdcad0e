#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class AddrBookGlobalSearchItem;
}

// The row that offers a network-wide search for a number no contact list holds.
class AddrBookGlobalSearchItem : public QWidget
{
    Q_OBJECT
public:
    explicit AddrBookGlobalSearchItem(QWidget* parent = nullptr);
    ~AddrBookGlobalSearchItem() override;

    void setSearchText(const QString& number);
    QString shownText() const;

private:
    std::unique_ptr<Ui::AddrBookGlobalSearchItem> ui;
};

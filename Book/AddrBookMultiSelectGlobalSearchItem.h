#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class AddrBookMultiSelectGlobalSearchItem;
}

// The picker's "全网搜索:" row for a searched number; the host reacts to the click on its list item.
class AddrBookMultiSelectGlobalSearchItem : public QWidget
{
    Q_OBJECT
public:
    explicit AddrBookMultiSelectGlobalSearchItem(QWidget* parent = nullptr);
    ~AddrBookMultiSelectGlobalSearchItem() override;

    void setSearchText(const QString& text);
    QString searchText() const;

private:
    std::unique_ptr<Ui::AddrBookMultiSelectGlobalSearchItem> ui;
};

#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class DropEditMenu;
}
class QListWidget;
class QListWidgetItem;

// Pop-up under a drop editor listing rows that the page supplies (widgets or text rows) and an optional
// "全部清除" button. It grows by the height of every row added.
class DropEditMenu : public QWidget
{
    Q_OBJECT
public:
    explicit DropEditMenu(QWidget* parent = nullptr);
    ~DropEditMenu() override;

    void addItemWidget(QWidget* row);
    void addTextItem(const QString& text);
    // Removes every row and the clear-all button; the menu shrinks to its empty 10 x 10.
    void clearItems();
    void setClearAllVisible(bool visible);
    void setCurrentIndex(int index);
    int currentIndex() const;
    QWidget* currentItemWidget() const;
    void growHeight(int pixels);
    // The list position of a row widget, -1 when it is none of the menu's rows.
    int rowOf(const QWidget* row) const;

    QListWidget* listWidget() const;

signals:
    void hidden();
    void itemClicked(QWidget* row);
    void bottomBtnClicked();

public slots:
    void on_pushButtonClearAll_clicked();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void onListItemClicked(QListWidgetItem* item);
    void onTextRowClicked(QWidget* row);

    std::unique_ptr<Ui::DropEditMenu> ui;
    int m_halfWidth = 5;
    int m_halfHeight = 5;
    int m_rowExtraHeight = 0;
    int m_bottomExtraHeight = 0;
    bool m_textRows = false;
};

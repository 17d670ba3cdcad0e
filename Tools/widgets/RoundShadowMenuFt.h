#pragma once

#include "Tools/widgets/MDialogBase.h"
#include "Tools/widgets/ShadowMenuItem.h"

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QPointer>

#include <memory>
#include <vector>

// Self-painted pop-up menu: a white rounded panel with a soft shadow, equal-height text items, a check
// mark before checked items and one submenu level. A click on an item closes the menus and the top menu
// emits itemClicked(id). It closes itself on a click elsewhere in the application or when it loses
// activation.
class RoundShadowMenuFt : public MDialogBase
{
    Q_OBJECT
public:
    // A top menu has no Qt parent (it is its own window) and is deleted with `parent`; a submenu keeps
    // `parent` as its parent menu and is owned by it.
    explicit RoundShadowMenuFt(QWidget* parent = nullptr, bool isSubMenu = false);
    ~RoundShadowMenuFt() override;

    void addItem(const QString& text, int id, bool opensSubmenu = false);
    void addSubItem(const QString& text, int id);
    // Width of the items added from now on; with alsoSubmenu also of the submenu's.
    void setItemWidth(int width, bool alsoSubmenu = false);
    void setSubItemWidth(int width);
    void setItemChecked(int id, bool checked);
    void setSubItemChecked(int id, bool checked);
    bool isItemChecked(int id) const;
    void popupAt(const QPoint& globalPos);

    RoundShadowMenuFt* submenu() const { return m_submenu.get(); }
    const std::vector<ShadowMenuItem>& items() const { return m_items; }
    bool isSubmenu() const { return m_isSubmenu; }

    // The geometry rules, with the default sizes unless told otherwise.
    static constexpr int kShadowWidth = 5;
    static constexpr int kItemHeight = 36;
    static constexpr int kInnerMargin = 8;
    static constexpr int kSubmenuCheckMs = 1500;
    static int menuWidth(int itemWidth);
    static QSize menuSize(int itemCount, int itemWidth);
    static QRect itemRect(int index, int itemWidth);
    // Where the submenu of the item at `itemGlobalRect` opens: beside its right edge, or to its left when
    // it would pass `screenRight` (the first x beyond the screen).
    static QPoint submenuPosition(const QRect& itemGlobalRect, int submenuWidth, int screenRight);

signals:
    void itemClicked(int id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void drawItem(QPainter& painter, const ShadowMenuItem& item) const;
    void showSubmenu();
    void scheduleSubmenuCheck();
    void closeMenus();
    void closeTopMenu();
    void closeSubmenu();
    void clearHovered();
    RoundShadowMenuFt* topMenu();
    const ShadowMenuItem* firstSubmenuItem() const;

    bool m_isSubmenu = false;
    std::unique_ptr<RoundShadowMenuFt> m_submenu;
    QPointer<RoundShadowMenuFt> m_parentMenu;
    int m_shadowWidth = kShadowWidth;
    int m_itemWidth = 104;
    int m_subItemWidth = 104;
    int m_itemHeight = kItemHeight;
    int m_innerMargin = kInnerMargin;
    int m_cornerRadius = 6;
    int m_iconSize = 16;
    int m_iconMargin = 3;
    QColor m_borderColor = QColor(QStringLiteral("#C6CBD9"));
    QColor m_backgroundColor = Qt::white;
    QColor m_hoverColor = QColor(238, 239, 244);
    int m_hoverRadius = 6;
    QFont m_font;
    std::vector<ShadowMenuItem> m_items;
    QPixmap m_arrow;
    QPixmap m_check;
};

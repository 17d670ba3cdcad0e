/*
 * Draws a popup menu by hand and runs it together with at most one submenu, which is a second
 * object of the same class. Items are added first, each with a fixed rectangle that painting,
 * hovering and clicking share; popupAt() then shows the menu. Hovering an item that opens the
 * submenu shows it, and a click in either window is reported by the top menu's itemClicked(). The
 * top menu also filters the application's events, to close both windows on a press outside or when
 * the activation is lost.
 */
#include "Tools/widgets/RoundShadowMenuFt.h"

#include "Tools/util/AppResources.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

RoundShadowMenuFt::RoundShadowMenuFt(QWidget* parent, bool isSubMenu) : MDialogBase(nullptr), m_isSubmenu(isSubMenu)
{
    initAppResources();
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    trackDpiChanges();
    setMouseTracking(true);
    m_font.setFamily(QStringLiteral("Microsoft Yahei"));
    m_font.setPixelSize(14);
    m_arrow = QPixmap(QStringLiteral(":/res/menuArrow.png"));
    m_check = QPixmap(QStringLiteral(":/res/menuCheck.png"));
    if (isSubMenu) {
        // The submenu has no Qt parent either: the top menu's m_submenu owns it, and this pointer
        // only leads back.
        m_parentMenu = qobject_cast<RoundShadowMenuFt*>(parent);
        // The top menu keeps the activation: a submenu that took it would leave nothing active when it
        // closes, and the top menu would close on that deactivation.
        setWindowFlag(Qt::WindowDoesNotAcceptFocus);
        setAttribute(Qt::WA_ShowWithoutActivating);
    } else {
        // Only the top menu filters, so each event is judged once for both windows.
        qApp->installEventFilter(this);
        // Its own window without a Qt parent: it goes when the widget that made it goes.
        if (parent)
            connect(parent, &QObject::destroyed, this, &QObject::deleteLater);
    }
}

RoundShadowMenuFt::~RoundShadowMenuFt() = default;

int RoundShadowMenuFt::menuWidth(int itemWidth) { return itemWidth + 2 * kInnerMargin + 2 * kShadowWidth; }

QSize RoundShadowMenuFt::menuSize(int itemCount, int itemWidth)
{
    return QSize(menuWidth(itemWidth), itemCount * kItemHeight + 2 * kInnerMargin + 2 * kShadowWidth);
}

// The rectangle spans the whole window width, shadow included, so the sides of a row react to the
// mouse too; drawItem() insets it for drawing.
QRect RoundShadowMenuFt::itemRect(int index, int itemWidth)
{
    return QRect(0, kInnerMargin + kShadowWidth + index * kItemHeight, menuWidth(itemWidth), kItemHeight);
}

// Prefers the item's right side, overlapping it by the shadow width. If that would pass
// screenRight, the submenu goes to the left: an item at x 1700 and a submenu 200 wide give 1700 -
// 193 = 1507, which overlaps the item by 7 px.
QPoint RoundShadowMenuFt::submenuPosition(const QRect& itemGlobalRect, int submenuWidth, int screenRight)
{
    const QPoint beside = itemGlobalRect.topRight() + QPoint(-kShadowWidth, -(2 * kShadowWidth + 2));
    if (beside.x() + submenuWidth <= screenRight)
        return beside;
    return itemGlobalRect.topLeft() - QPoint(submenuWidth - 7, 0);
}

void RoundShadowMenuFt::addItem(const QString& text, int id, bool opensSubmenu)
{
    ShadowMenuItem item;
    item.text = text;
    item.id = id;
    item.opensSubmenu = opensSubmenu;
    // The rectangle is computed once, with the width valid now, so setItemWidth() has to come
    // before the items; later calls do not move those already added.
    item.rect = itemRect(int(m_items.size()), m_itemWidth);
    m_items.push_back(item);
    const QSize size = menuSize(int(m_items.size()), m_itemWidth);
    setDpiFixedSize(size.width(), size.height());
    // The first item that opens a submenu creates it, and later ones share it. Until then
    // addSubItem() drops its items without notice.
    if (opensSubmenu && !m_submenu) {
        m_submenu = std::make_unique<RoundShadowMenuFt>(this, true);
        m_submenu->setItemWidth(m_subItemWidth, true);
    }
}

void RoundShadowMenuFt::addSubItem(const QString& text, int id)
{
    if (m_submenu)
        m_submenu->addItem(text, id, false);
}

void RoundShadowMenuFt::setItemWidth(int width, bool alsoSubmenu)
{
    m_itemWidth = width;
    if (alsoSubmenu)
        setSubItemWidth(width);
}

void RoundShadowMenuFt::setSubItemWidth(int width)
{
    // Kept even without a submenu, since addItem() hands it over when it creates one.
    m_subItemWidth = width;
    if (m_submenu)
        m_submenu->setItemWidth(width, true);
}

// Marks each item with this id and leaves the others alone; the caller unticks the previous choice
// in an exclusive group.
void RoundShadowMenuFt::setItemChecked(int id, bool checked)
{
    for (ShadowMenuItem& item : m_items) {
        if (item.id == id)
            item.checked = checked;
    }
    update();
}

void RoundShadowMenuFt::setSubItemChecked(int id, bool checked)
{
    if (m_submenu)
        m_submenu->setItemChecked(id, checked);
}

// This menu's own items come before the submenu's when both use the id; an unknown id gives false.
bool RoundShadowMenuFt::isItemChecked(int id) const
{
    for (const ShadowMenuItem& item : m_items) {
        if (item.id == id)
            return item.checked;
    }
    return m_submenu ? m_submenu->isItemChecked(id) : false;
}

void RoundShadowMenuFt::popupAt(const QPoint& globalPos)
{
    move(globalPos);
    show();
    // The menu must be active for the later WindowDeactivate to close it.
    activateWindow();
}

void RoundShadowMenuFt::mousePressEvent(QMouseEvent* event)
{
    for (const ShadowMenuItem& item : m_items) {
        if (!item.rect.contains(event->pos()))
            continue;
        if (!item.opensSubmenu) {
            // The menus close before the signal, so a slot that opens a dialog does not find them
            // on top. This object is still used after the emit, so a slot must not delete the menu
            // directly.
            const int id = item.id;
            RoundShadowMenuFt* reporter = topMenu();
            closeMenus();
            emit reporter->itemClicked(id);
        }
        break;
    }
    MDialogBase::mousePressEvent(event);
}

void RoundShadowMenuFt::mouseMoveEvent(QMouseEvent* event)
{
    MDialogBase::mouseMoveEvent(event);
    bool changed = false;
    bool submenuHovered = false;
    for (ShadowMenuItem& item : m_items) {
        const bool hovered = item.rect.contains(event->pos());
        // Compared before the flag is overwritten. The loop has no early exit, because the item
        // left behind must lose its flag as well.
        changed = changed || hovered != item.hovered;
        item.hovered = hovered;
        submenuHovered = submenuHovered || (hovered && item.opensSubmenu);
    }
    if (!changed)
        return;
    update();
    if (submenuHovered)
        showSubmenu();
    else if (!m_isSubmenu)
        closeSubmenu();
}

void RoundShadowMenuFt::leaveEvent(QEvent* event)
{
    MDialogBase::leaveEvent(event);
    for (ShadowMenuItem& item : m_items)
        item.hovered = false;
    if (m_isSubmenu) {
        if (m_parentMenu)
            m_parentMenu->scheduleSubmenuCheck();
        update();
    } else if (m_submenu && m_submenu->isVisible()) {
        // The mouse may be on its way into the submenu, so closing is decided after a delay.
        scheduleSubmenuCheck();
    } else {
        update();
    }
}

void RoundShadowMenuFt::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::SmoothPixmapTransform);
    const QRect area = rect();
    const int s = m_shadowWidth;

    // The panel covers the shadow's upper and left parts: it shows along the right and bottom edges.
    painter.setPen(QPen(QColor(198, 213, 238, 102), s, Qt::SolidLine));
    painter.setBrush(Qt::NoBrush);
    // The stroke is centred on this rectangle's edge. With s = 10 and a width of 200 it covers x
    // 185 to 195 on the right, and the panel ends at 190, so 5 px of shadow show.
    painter.drawRoundedRect(QRect(area.left() + 2 * s, area.top() + 2 * s, area.width() - 3 * s, area.height() - 3 * s),
                            m_cornerRadius, m_cornerRadius);

    painter.setPen(QPen(m_borderColor, 1));
    painter.setBrush(m_backgroundColor);
    painter.drawRoundedRect(area.adjusted(s, s, -s, -s), m_cornerRadius, m_cornerRadius);

    for (const ShadowMenuItem& item : m_items)
        drawItem(painter, item);
}

void RoundShadowMenuFt::drawItem(QPainter& painter, const ShadowMenuItem& item) const
{
    const int inset = m_shadowWidth + m_innerMargin;
    const QRect r = item.rect.adjusted(inset, 0, -inset, 0);
    if (item.hovered) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_hoverColor);
        painter.drawRoundedRect(r, m_hoverRadius, m_hoverRadius);
    }
    // Needed again after a hovered item, whose NoPen would leave the text undrawn.
    painter.setPen(Qt::black);
    painter.setFont(m_font);
    // The tick's column is reserved for unticked items too, so the texts line up; 16 px on the
    // right stay free for the arrow.
    painter.drawText(r.adjusted(m_iconSize + 2 * m_iconMargin, 0, -16, 0), Qt::AlignVCenter | Qt::AlignLeft, item.text);
    if (item.opensSubmenu && !m_arrow.isNull())
        painter.drawPixmap(QRect(r.right() - 16, r.center().y() - 7, 16, 16), m_arrow);
    if (item.checked && !m_check.isNull())
        painter.drawPixmap(
            QRect(r.left() + m_iconMargin, r.center().y() + 1 - m_iconSize / 2, m_iconSize, m_iconSize), m_check);
}

// The pointer goes into m_items and is good only until the next addItem().
const ShadowMenuItem* RoundShadowMenuFt::firstSubmenuItem() const
{
    for (const ShadowMenuItem& item : m_items) {
        if (item.opensSubmenu)
            return &item;
    }
    return nullptr;
}

void RoundShadowMenuFt::showSubmenu()
{
    const ShadowMenuItem* item = firstSubmenuItem();
    if (!item || !m_submenu)
        return;
    const QRect global(mapToGlobal(item->rect.topLeft()), item->rect.size());
    // The same point submenuPosition() tries first, so the right edge is taken from the screen
    // where the submenu would appear.
    const QPoint probe = mapToGlobal(item->rect.topRight() + QPoint(-m_shadowWidth, -(2 * m_shadowWidth + 2)));
    int screenRight = 1920;
    QScreen* screen = QGuiApplication::screenAt(probe);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // The edge is in desktop coordinates: a screen at x 1920 that is 1920 wide gives 3840.
    if (screen)
        screenRight = screen->geometry().x() + screen->geometry().width();
    m_submenu->move(submenuPosition(global, m_submenu->width(), screenRight));
    m_submenu->show();
}

void RoundShadowMenuFt::scheduleSubmenuCheck()
{
    if (!m_submenu || !m_submenu->isVisible())
        return;
    // With this as context, the timer's call is dropped if the menu is destroyed first.
    QTimer::singleShot(kSubmenuCheckMs, this, [this] {
        if (!m_submenu || !m_submenu->isVisible())
            return;
        const ShadowMenuItem* item = firstSubmenuItem();
        // Stays open while the cursor is over the submenu or back on the item that opens it.
        if (!m_submenu->geometry().contains(QCursor::pos()) && !(item && item->hovered))
            closeSubmenu();
    });
}

// Works from either window: topMenu() finds the top one, and closeSubmenu() closes this window if
// it is the submenu.
void RoundShadowMenuFt::closeMenus()
{
    closeTopMenu();
    closeSubmenu();
}

void RoundShadowMenuFt::closeTopMenu()
{
    RoundShadowMenuFt* top = topMenu();
    // Cleared before closing, so that the next popup does not start with a stale highlight.
    top->clearHovered();
    top->close();
}

void RoundShadowMenuFt::closeSubmenu()
{
    if (m_isSubmenu) {
        clearHovered();
        close();
    } else if (m_submenu && m_submenu->isVisible()) {
        m_submenu->clearHovered();
        m_submenu->close();
    }
}

void RoundShadowMenuFt::clearHovered()
{
    for (ShadowMenuItem& item : m_items)
        item.hovered = false;
}

RoundShadowMenuFt* RoundShadowMenuFt::topMenu()
{
    // Without a parent menu, a submenu reports and closes as its own top menu.
    return (m_isSubmenu && m_parentMenu) ? m_parentMenu.data() : this;
}

bool RoundShadowMenuFt::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const QPoint global = static_cast<QMouseEvent*>(event)->globalPos();
        // Both geometries are in screen coordinates, as the menus are top-level windows, so they
        // compare directly with the global press position.
        const bool inSubmenu = m_submenu && m_submenu->geometry().contains(global);
        if (isVisible() && !geometry().contains(global) && !inSubmenu)
            closeMenus();
        break;
    }
    case QEvent::WindowDeactivate:
        // Our own submenu handing the activation to no window at all: the top menu takes it back.
        if (watched == m_submenu.get() && !QApplication::activeWindow() && isVisible()) {
            activateWindow();
            break;
        }
        if (m_submenu && m_submenu->isVisible()) {
            // With the submenu open, either window being active keeps both open.
            if (!isActiveWindow() && !m_submenu->isActiveWindow())
                closeMenus();
        } else if (isVisible() && !isActiveWindow()) {
            closeTopMenu();
        }
        break;
    case QEvent::ApplicationDeactivate:
        closeMenus();
        break;
    default:
        break;
    }
    // No case swallows the event here, so a press outside can still reach its target after closing
    // the menus.
    return MDialogBase::eventFilter(watched, event);
}

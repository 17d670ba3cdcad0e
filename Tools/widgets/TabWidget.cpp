/*
 * Keeps two maps with the same keys, one for pages and one for their headers, and rebuilds the
 * layouts from them. Header signals arrive without an id, so the slots find it from sender().
 * Adding, removing and clicking a tab all end in setCurrent while a tab remains; removing the last
 * one hides the container. Pages are hidden and taken out of the layout but never deleted here,
 * while headers are created and destroyed with their tabs. Lookups use -1 for "no tab", so that
 * value should not serve as a page id.
 */
#include "Tools/widgets/TabWidget.h"
#include "ui_TabWidget.h"

#include "Tools/list/TSListWidget.h"
#include "Tools/list/TSListWidgetBean.h"
#include "Tools/util/AppResources.h"
#include "Tools/widgets/TabBarWidget.h"
#include "Tools/widgets/TSButton.h"

#include <QPushButton>

namespace {
const QColor CurrentColour(32, 32, 32);
const QColor OtherColour(63, 63, 63);
}

TabWidget::TabWidget(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TabWidget>())
{
    initAppResources();
    ui->setupUi(this);

    m_sideButton = new QPushButton(this);
    m_sideButton->setFixedSize(32, 32);
    m_sideButton->setStyleSheet(QStringLiteral(
        "QPushButton{background-color:#212121;background-repeat: no-repeat;background-position: right center; }"));
    m_sideButton->setIcon(QIcon(QStringLiteral(":/res/tools/tab_side_close.png")));
    m_sideButton->setIconSize(QSize(16, 16));
    ui->horizontalLayout_tabBar->addWidget(m_sideButton);

    m_sideMenu = new TSListWidget(this, false);
    m_sideBean = new TSListWidgetBean(this);
    // With one entry the menu shows its own button and leaves the entry out: keep it here, hidden.
    auto* entry = new TSButton(CloseSideBarId, tr("关闭侧边栏"), QString(), QString(), this);
    entry->hide();
    m_sideBean->addButton(entry);
    m_sideBean->setItemWidth(130);
    m_sideBean->setItemHeight(35);
    m_sideMenu->clear();
    m_sideMenu->setDarkBean(m_sideBean);
    m_sideMenu->hide();
    setFixedWidth(360);

    connect(m_sideButton, &QPushButton::clicked, this, &TabWidget::slotSideBtnClicked);
    connect(m_sideMenu, &TSListWidget::btn_click_signal, this, &TabWidget::slotSideBtnSlot);
}

TabWidget::~TabWidget() = default;

int TabWidget::addTab(QWidget* page, const QString& title, int id, const QPixmap& icon)
{
    if (!page)
        return -1;
    if (m_pages.contains(id))
        return -2;
    auto* header = new TabBarWidget(icon, title, this);
    connect(header, &TabBarWidget::sigRelease, this, &TabWidget::slotReleased);
    connect(header, &TabBarWidget::sigClose, this, &TabWidget::slotCloseClicked);
    connect(header, &TabBarWidget::sigPopup, this, &TabWidget::slotFloat);
    header->setColor(OtherColour);

    // Everything leaves the layouts first so that it can be added again in key order. QMap sorts
    // its keys, so adding id 5 and then id 2 puts tab 2 on the left.
    for (QWidget* shown : qAsConst(m_pages)) {
        shown->hide();
        ui->verticalLayout_body->removeWidget(shown);
    }
    for (TabBarWidget* bar : qAsConst(m_headers)) {
        bar->setButtonsVisible(false);
        ui->horizontalLayout_tabBar->removeWidget(bar);
    }
    m_pages.insert(id, page);
    m_headers.insert(id, header);
    for (auto it = m_pages.cbegin(); it != m_pages.cend(); ++it) {
        ui->horizontalLayout_tabBar->addWidget(m_headers.value(it.key()));
        ui->verticalLayout_body->addWidget(it.value());
    }
    page->show();
    m_currentId = id;
    // The container hides itself with its last tab, so the first new one must bring it back.
    // signalClosed(true) goes out before show() triggers signalVisibleEvent(true).
    if (isHidden()) {
        emit signalClosed(true);
        show();
    }
    setCurrent(id);
    return 0;
}

void TabWidget::setCurrent(int id)
{
    // A lone tab gets the current colour in any case.
    const bool single = m_pages.size() == 1;
    for (auto it = m_pages.cbegin(); it != m_pages.cend(); ++it) {
        TabBarWidget* bar = m_headers.value(it.key());
        const bool current = it.key() == id;
        it.value()->setVisible(current);
        bar->setColor(current || single ? CurrentColour : OtherColour);
        bar->setButtonsVisible(current);
    }
    // The id should belong to a page: with an unknown one every page is hidden and currentWidget()
    // returns null.
    m_currentId = id;
    updateTabBars();
}

void TabWidget::updateTabBars()
{
    // Also guards the division below against zero pages.
    if (m_pages.isEmpty())
        return;
    // Headers were appended behind the side button, so it is taken out and added again to stay
    // last in the row.
    ui->horizontalLayout_tabBar->removeWidget(m_sideButton);
    ui->horizontalLayout_tabBar->addWidget(m_sideButton);
    // Integer division: three tabs get 110 px each, and the 2 px left over are not handed out.
    const int width = HeaderRowWidth / m_pages.size();
    for (auto it = m_headers.cbegin(); it != m_headers.cend(); ++it) {
        it.value()->setFixedWidth(width);
        it.value()->setButtonsVisible(it.key() == m_currentId);
        it.value()->update();
    }
}

void TabWidget::removeTab(int id)
{
    if (!m_pages.contains(id))
        return;
    // Both maps must lose the id together, since setCurrent looks up a header for every page.
    QWidget* page = m_pages.take(id);
    TabBarWidget* bar = m_headers.take(id);
    page->hide();
    ui->verticalLayout_body->removeWidget(page);
    ui->horizontalLayout_tabBar->removeWidget(bar);
    bar->hide();
    // The header may be the sender of the click that led here.
    bar->deleteLater();
    if (!m_pages.isEmpty()) {
        // The tab with the lowest id becomes current, even if the removed tab was not the current
        // one.
        setCurrent(m_pages.firstKey());
        return;
    }
    // After the last tab m_currentId keeps its old value; currentWidget() still returns null
    // because the page has left the map. clear() resets the id.
    emit signalClosed(false);
    hide();
}

void TabWidget::removeTabByWidget(QWidget* page) { removeTab(idOf(page)); }

void TabWidget::closeAll()
{
    // ids() returns a separate list, so removeTab can shrink the map during the loop.
    // signalTabWidgetClose is not emitted for these tabs, only signalClosed(false) after the last.
    for (int id : ids())
        removeTab(id);
}

void TabWidget::clear()
{
    closeAll();
    m_currentId = -1;
    m_floatingId = -1;
}

void TabWidget::setTabTitle(const QString& title, int id)
{
    // value() gives null for an unknown id, and the call then does nothing.
    if (TabBarWidget* bar = m_headers.value(id))
        bar->setTitle(title);
}

void TabWidget::setCurrentWidget(QWidget* page)
{
    if (containsWidget(page))
        setCurrent(idOf(page));
}

QWidget* TabWidget::currentWidget() const { return m_pages.value(m_currentId); }

bool TabWidget::containsWidget(QWidget* page) const { return page && !m_pages.keys(page).isEmpty(); }

QWidget* TabWidget::widget(int id) const { return m_pages.value(id); }

int TabWidget::idOf(QWidget* page) const { return page ? m_pages.key(page, -1) : -1; }

int TabWidget::idOfHeader(QObject* header) const
{
    for (auto it = m_headers.cbegin(); it != m_headers.cend(); ++it) {
        if (it.value() == header)
            return it.key();
    }
    // Also the result when a slot is called directly, because sender() is null then and matches no
    // header.
    return -1;
}

void TabWidget::slotReleased()
{
    const int id = idOfHeader(sender());
    if (m_headers.contains(id))
        setCurrent(id);
}

void TabWidget::slotCloseClicked()
{
    const int id = idOfHeader(sender());
    if (!m_headers.contains(id))
        return;
    // Emitted before the removal so that directly connected receivers can still fetch the page
    // with widget(id).
    emit signalTabWidgetClose(id);
    removeTab(id);
}

void TabWidget::slotFloat()
{
    const int id = idOfHeader(sender());
    if (!m_headers.contains(id))
        return;
    m_floatingId = id;
    // Unlike closing, floating removes the tab before its signal. The page is then hidden and free
    // to be placed in another window, but widget(id) no longer finds it, so the receiver needs its
    // own pointer. If it was the only tab, signalClosed(false) comes first.
    removeTab(id);
    updateTabBars();
    emit signalTabBarFloat(id);
}

void TabWidget::slotSideBtnClicked()
{
    if (m_sideMenu->isVisible()) {
        m_sideMenu->hide();
        return;
    }
    // With the button's corner at (1000, 50) on the screen, the menu opens at (880, 88).
    m_sideMenu->move(m_sideButton->mapToGlobal(QPoint(0, 0)) + QPoint(-120, 38));
    m_sideMenu->show();
}

void TabWidget::slotSideBtnSlot(int id)
{
    m_sideMenu->close();
    if (id == CloseSideBarId)
        closeAll();
}

void TabWidget::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Follows Qt's hide events, so it also fires when a parent is hidden, whereas
    // signalClosed(false) is tied to the last tab's removal.
    emit signalVisibleEvent(false);
}

void TabWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    emit signalVisibleEvent(true);
}

/*
 * Shows a long list through a small pool of widgets: slot 0 stands for the top row, and scrolling
 * gives the slots new records instead of moving them. Scrolling, resizing and new content check
 * whether a page is needed, hide the slots past the last row and refill the others through
 * updateRow. A finished page arrives in onFetchMoreEnd, which may request another. setDataSource
 * has to run first, as it sets the model, the delegate and the row height.
 */
#include "Meet/UserListView.h"

#include "Model/UserDataSrcBase.h"
#include "QsLog/Logger.h"
#include "Tools/widgets/LoadingWidget.h"
#include "Tools/list/ScrollBarStyle.h"

#include <QScrollBar>
#include <QSpacerItem>
#include <QVBoxLayout>

UserListView::UserListView(QWidget* parent) : QListView(parent)
{
    ScrollBarStyle::apply(this);
    m_overlay = new ListCustomViewport(this, viewport(), this);
    m_rowLayout = new QVBoxLayout(m_overlay);
    m_rowLayout->setContentsMargins(0, 0, 7, 0);
    m_rowLayout->setSpacing(0);
    // The layer spans the view's width; keep the scroll bar above it so that it can still be dragged.
    if (QWidget* barContainer = verticalScrollBar()->parentWidget(); barContainer && barContainer != this)
        barContainer->raise();
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Scrolling by whole rows keeps the top row flush with the viewport's edge, where slot 0 sits.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
}

UserListView::~UserListView() = default;

QWidget* UserListView::createLoadingWidget() { return new LoadingWidget(this); }

void UserListView::setDataSource(UserDataSrcBase* source)
{
    if (m_source || !source) {
        APP_LOG(LOG_WARN, QStringLiteral("[UserListView][setDataSource] source already set or null"));
        return;
    }
    m_source = source;
    setModel(&m_model);
    setUniformItemSizes(true);
    // The model connects to the source before the view does below. Qt runs slots in connection
    // order, so the model has already reset when the view's slots read rows and positions.
    m_model.setSource(source);
    // Model and delegate are members as well as children. Members are destroyed before QObject
    // deletes its children, and they leave the child list then, so neither is deleted twice.
    m_model.setParent(this);
    m_delegate.setParent(this);

    m_loadingWidget = createLoadingWidget();
    setItemDelegate(&m_delegate);
    buildRows();
    m_loadingWidget->setParent(this);

    emit dataEmpty(source->total() == 0);
    emit dataLoading(false);
    m_loadingWidget->hide();

    connect(source, &UserDataSrcBase::row_status_changed, this, &UserListView::updateRow);
    connect(source, &UserDataSrcBase::refresh_visible_row, this, [this] { onContentChanged(false); });
    connect(source, &UserDataSrcBase::reset_all, this, [this] { onContentChanged(true); });
    connect(source, &UserDataSrcBase::fetch_more_end, this, &UserListView::onFetchMoreEnd);
}

QWidget* UserListView::makeRowWidget()
{
    QWidget* row = createRowWidget();
    row->setFixedHeight(row->height());
    // The index is the one just before the trailing spacer, so new rows go below the existing ones
    // and slot numbers stay stable.
    m_rowLayout->insertWidget(rowWidgetCount(), row);
    row->hide();
    return row;
}

void UserListView::buildRows()
{
    m_rowHeight = makeRowWidget()->height();
    // Row height comes from the first widget made: rows of 50 px give a layer of 59 * 50 = 2950
    // px.
    m_overlay->setFixedHeight(m_rowHeight * MaxVisibleRows);
    m_rowLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

int UserListView::rowWidgetCount() const
{
    // The layout ends with a spacer once the first row is built.
    const int count = m_rowLayout->count();
    return count > 0 && m_rowLayout->itemAt(count - 1)->spacerItem() ? count - 1 : count;
}

QWidget* UserListView::rowWidget(int slot)
{
    if (slot < 0 || m_rowHeight <= 0 || slot >= MaxVisibleRows)
        return nullptr;
    while (rowWidgetCount() <= slot)
        makeRowWidget();
    return m_rowLayout->itemAt(slot)->widget();
}

int UserListView::topRow() const { return indexAt(QPoint(0, 0)).row(); }

int UserListView::visibleRowCapacity() const
{
    if (m_rowHeight <= 0)
        return 0;
    // Rounds up to count a partly visible row: with 50 px rows, 120 px gives (120 + 49) / 50 = 3
    // and 100 px gives 2.
    return (viewport()->height() + m_rowHeight - 1) / m_rowHeight;
}

void UserListView::updateRow(int row)
{
    const int top = topRow();
    // Rows off screen have no slot: making one for them would grow the pool without bound.
    if (top < 0 || row < top || row - top >= visibleRowCapacity())
        return;
    QWidget* widget = rowWidget(row - top);
    if (!widget)
        return;
    if (m_model.isLoaded(row)) {
        widget->show();
        setRowData(widget, row, m_model.item(row));
    } else {
        widget->hide();
    }
}

void UserListView::refreshVisibleRows()
{
    if (m_rowHeight <= 0)
        return;
    const int height = viewport()->height();
    for (int y = 0; y < height; y += m_rowHeight) {
        const QModelIndex index = indexAt(QPoint(0, y));
        if (!index.isValid())
            break;
        updateRow(index.row());
    }
}

void UserListView::hideSurplusRows()
{
    if (m_rowHeight <= 0)
        return;
    const int n = visibleRowCapacity();
    const int top = topRow();
    const int last = top >= 0 ? top + n - 1 : n;
    const int rows = m_model.rowCount();
    if (rows >= last + 1)
        return;
    // With room for 5 rows, top row 8 and 10 rows in all, slots 0 and 1 show rows 8 and 9 and
    // hiding starts at slot 10 - 8 = 2. An empty list hides from slot 0.
    const int first = qMax(0, top >= 0 ? rows - top : rows - 1);
    for (int slot = first; slot < rowWidgetCount(); ++slot)
        m_rowLayout->itemAt(slot)->widget()->hide();
}

bool UserListView::loadMore(bool silent)
{
    // Nothing left to ask for: no loading state to announce.
    if (!m_model.hasMoreToFetch())
        return false;
    if (!silent)
        emit dataLoading(true);
    if (!m_model.tryFetchMore())
        return false;
    if (!silent)
        emit dataLoading(false);
    return true;
}

bool UserListView::checkFetch()
{
    if (m_rowHeight <= 0)
        return false;
    const int n = visibleRowCapacity();
    const QModelIndex bottom = indexAt(viewport()->rect().bottomLeft());
    // With room for 5 rows and 20 of 100 loaded, bottom row 15 leaves 20 - 15 = 5 and asks for a
    // page; row 14 leaves 6 and does not.
    if (bottom.isValid() && m_model.size() - bottom.row() <= n && m_model.size() < m_model.rowCount())
        return loadMore(false);
    // A list shorter than the viewport has no row at the bottom edge, so the test above cannot
    // start its first page; an unloaded top row does.
    const int top = topRow();
    if (top >= 0 && !m_model.isLoaded(top))
        return loadMore(false);
    return false;
}

bool UserListView::visibleRowMissing() const
{
    const int top = topRow();
    if (top < 0)
        return false;
    const int last = qMin(top + visibleRowCapacity(), m_model.rowCount());
    for (int row = top; row < last; ++row) {
        if (!m_model.isLoaded(row))
            return true;
    }
    return false;
}

void UserListView::onFetchMoreEnd(bool ok)
{
    // The model has announced its reset already; lay the rows out before reading positions.
    executeDelayedItemsLayout();
    // Has to come before loadMore, because tryFetchMore refuses while m_fetching is set.
    m_model.finishFetch(ok);
    // After a jump far down, pages are requested silently one after another until the visible rows
    // are loaded. If pages of 20 load in order and row 60 is on top, the answer that brings 60
    // rows still asks for one more. A failed or empty page ends the chain.
    if (ok && visibleRowMissing() && loadMore(true))
        return;
    refreshVisibleRows();
    emit dataLoading(false);
}

void UserListView::onContentChanged(bool toTop)
{
    // The model's reset leaves a layout pending; running it now makes the positions used below
    // belong to the new rows.
    executeDelayedItemsLayout();
    if (toTop && m_model.rowCount() > 0)
        scrollTo(m_model.index(0, 0));
    emit dataEmpty(m_model.rowCount() == 0);
    checkFetch();
    hideSurplusRows();
    refreshVisibleRows();
}

void UserListView::afterScrollOrResize()
{
    // When a page was requested, refilling is left to onFetchMoreEnd.
    if (!checkFetch())
        refreshVisibleRows();
    hideSurplusRows();
}

void UserListView::scrollContentsBy(int dx, int dy)
{
    // The base class moves the contents first, so that topRow() reads the new position.
    QListView::scrollContentsBy(dx, dy);
    afterScrollOrResize();
}

void UserListView::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    afterScrollOrResize();
    m_overlay->move(0, 0);
    m_overlay->resize(width(), m_overlay->height());
    // Null until setDataSource, while a resize may come earlier.
    if (m_loadingWidget) {
        m_loadingWidget->move(0, height() - m_loadingWidget->height() + 3);
        m_loadingWidget->resize(width(), m_loadingWidget->height());
    }
}

bool UserListView::viewportEvent(QEvent* event)
{
    // The rows are widgets on the layer: the list itself draws nothing.
    if (event->type() == QEvent::Paint)
        return true;
    return QListView::viewportEvent(event);
}

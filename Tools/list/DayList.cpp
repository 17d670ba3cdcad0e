/*
 * Keeps row heights and their running tops in two arrays and uses them, in place of QListView's
 * layout, to place, paint, select and scroll the rows. Model changes arrive in rowsInserted,
 * rowsAboutToBeRemoved, dataChanged and reset, which refresh the heights and have placeFrom
 * recompute the tops; the lookups then find rows by binary search. Geometry updates and scrolling
 * end in syncRowWidgets, which makes widgets near the viewport and drops distant ones. Reaching
 * the end, or having too few rows to fill the viewport, emits moreWanted if the pager agrees.
 */
#include "Tools/list/DayList.h"

#include "Tools/list/DayListItem.h"
#include "Tools/list/ListPager.h"

#include <QHoverEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace {
constexpr int kScrollStep = 30;
const char* const kBusyProperty = "_day_list_row_busy_";
} // namespace

void DayList::setBusy(QWidget* rowWidget, bool busy)
{
    if (rowWidget)
        rowWidget->setProperty(kBusyProperty, busy);
}

DayList::DayList(QWidget* parent) : MListWidget(parent)
{
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &DayList::onScrolled);
    // Even an empty list needs one entry in m_tops, since firstRowBelow starts its search at the
    // second position.
    placeFrom(0);
}

DayList::~DayList() = default;

void DayList::setHeaderMaker(HeaderMaker maker, const QSize& size)
{
    m_headerMaker = std::move(maker);
    m_headerSize = size;
}

void DayList::setRowMaker(RowMaker maker) { m_rowMaker = std::move(maker); }

void DayList::appendRows(const QVector<Row>& rows)
{
    for (const Row& row : rows) {
        // m_lastDay starts out invalid, so undated rows at the very top get no header. For the
        // days 3, 3, 4 headers go before the first and the third row.
        if ((row.day.isValid() || m_undatedHeaders) && row.day != m_lastDay) {
            auto* header = new DayListItem;
            header->setData(KindRole, HeaderKind);
            header->setData(PayloadRole, row.day);
            header->setSizeHint(m_headerSize);
            header->setFlags(Qt::NoItemFlags);
            // Added after its data is set, because rowsInserted measures the size hint during
            // addItem.
            addItem(header);
            m_lastDay = row.day;
        }
        auto* item = new DayListItem;
        item->setData(KindRole, row.kind);
        item->setData(PayloadRole, row.payload);
        item->setSizeHint(row.size);
        addItem(item);
    }
    // The scroll range and the rows in view follow at once: the caller may read them right away.
    updateGeometries();
    askIfShort();
}

void DayList::removeRow(int row)
{
    if (row < 0 || row >= count() || isHeader(row))
        return;
    // The scroll value clamped to the shorter list would ask at once, with the page the pager knew
    // before the removal.
    const QScopedValueRollback<bool> removing(m_removing, true);
    delete takeItem(row);
    const int above = row - 1;
    // In a list of header, row, header, row, taking row 1 leaves two headers side by side at 0 and
    // 1, so the one at 0 goes too.
    if (above >= 0 && isHeader(above) && (above + 1 >= count() || isHeader(above + 1)))
        delete takeItem(above);
    // The last header may just have gone. With the old day kept, the next appended row of that day
    // would get no header.
    m_lastDay = QDate();
    for (int i = count() - 1; i >= 0; --i) {
        if (isHeader(i)) {
            m_lastDay = item(i)->data(PayloadRole).toDate();
            break;
        }
    }
    updateGeometries();
    QTimer::singleShot(0, this, &DayList::askIfDue);
}

int DayList::kind(int row) const
{
    const QListWidgetItem* it = item(row);
    return it ? it->data(KindRole).toInt() : 0;
}

int DayList::contentHeight() const { return m_heights.isEmpty() ? 0 : m_tops.last(); }

// The item's own hint wins over the delegate's. The floor of 0 keeps a negative height from
// breaking the ascending tops that the binary searches need.
int DayList::measuredHeight(int row) const
{
    const QModelIndex index = model()->index(row, 0);
    QSize hint = index.data(Qt::SizeHintRole).toSize();
    if (!hint.isValid())
        hint = itemDelegate(index)->sizeHint(viewOptions(), index);
    return qMax(0, hint.height());
}

// With spacing 2 and heights 22, 60 and 60 the tops become 2, 26 and 88, and the content's bottom
// 150. Tops up to `row` are taken as they stand, so callers pass the first changed row.
void DayList::placeFrom(int row)
{
    const int gap = spacing();
    m_tops.resize(m_heights.size() + 1);
    // A new spacing moves every row.
    if (row <= 0 || gap != m_placedSpacing) {
        row = 0;
        m_tops[0] = gap;
        m_placedSpacing = gap;
    }
    for (int i = row; i < m_heights.size(); ++i)
        m_tops[i + 1] = m_tops[i] + m_heights[i] + gap;
}

// Returns the row count when no row ends below y. With tops 2, 26, 88, 150 and spacing 2, y = 24
// looks for the first entry above 26 and gives row 1, as row 0 ends at 24.
int DayList::firstRowBelow(int y) const
{
    // A row's bottom is the next row's top less the spacing.
    const auto it = std::upper_bound(m_tops.cbegin() + 1, m_tops.cend(), y + m_placedSpacing);
    return int(it - (m_tops.cbegin() + 1));
}

int DayList::lastRowAbove(int y) const
{
    const auto it = std::lower_bound(m_tops.cbegin(), m_tops.cbegin() + m_heights.size(), y);
    return int(it - m_tops.cbegin()) - 1;
}

QRect DayList::visualRect(const QModelIndex& index) const
{
    // During a removal the model still counts rows whose heights are already gone, so the check is
    // against m_heights.
    if (!index.isValid() || index.row() >= m_heights.size())
        return QRect();
    const int gap = m_placedSpacing;
    return QRect(gap - horizontalOffset(), m_tops[index.row()] - verticalOffset(),
                 qMax(0, viewport()->width() - 2 * gap), m_heights[index.row()]);
}

QModelIndex DayList::indexAt(const QPoint& point) const
{
    const int y = point.y() + verticalOffset();
    // The added 1 lets a row that starts exactly at y match; a point in the spacing belongs to no
    // row.
    const int row = lastRowAbove(y + 1);
    if (row < 0 || y >= m_tops[row] + m_heights[row])
        return QModelIndex();
    const QModelIndex index = model()->index(row, 0);
    return visualRect(index).contains(point) ? index : QModelIndex();
}

void DayList::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    // Rows just inserted may still wait for their layout, and the old scroll range would cut the
    // value short.
    executeDelayedItemsLayout();
    if (!index.isValid() || index.row() >= m_heights.size())
        return;
    const int top = m_tops[index.row()];
    const int height = m_heights[index.row()];
    const int shown = viewport()->height();
    int value = verticalOffset();
    switch (hint) {
    case PositionAtTop:
        value = top;
        break;
    case PositionAtBottom:
        value = top + height - shown;
        break;
    case PositionAtCenter:
        value = top + height / 2 - shown / 2;
        break;
    // A row in full view leaves the value alone. With 400 pixels shown from 0, a row at 500 of
    // height 60 scrolls to 160; one of height 500 scrolls to 500, not 600, so that its top shows.
    case EnsureVisible:
        if (top < value)
            value = top;
        else if (top + height > value + shown)
            value = qMin(top, top + height - shown);
        break;
    }
    verticalScrollBar()->setValue(value);
}

void DayList::doItemsLayout()
{
    if (spacing() != m_placedSpacing)
        placeFrom(0);
    // Not QListView's layout: that one walks every row.
    QAbstractItemView::doItemsLayout();
}

// Also runs on clear(). With m_lastDay forgotten, the new list's first dated row brings a header
// even if its day was the last one before.
void DayList::reset()
{
    MListWidget::reset();
    m_made.clear();
    m_hover = QPersistentModelIndex();
    m_lastDay = QDate();
    m_heights.resize(model() ? model()->rowCount() : 0);
    for (int row = 0; row < m_heights.size(); ++row)
        m_heights[row] = measuredHeight(row);
    placeFrom(0);
}

// Headers carry no flags, so enabledFrom steps over them. When it finds no enabled row, the
// current index stays.
QModelIndex DayList::moveCursor(CursorAction action, Qt::KeyboardModifiers)
{
    const int rows = count();
    if (rows == 0)
        return QModelIndex();
    const QModelIndex current = currentIndex();
    const int row = current.isValid() ? current.row() : -1;
    const auto enabledFrom = [this, rows](int from, int step) {
        for (int r = from; r >= 0 && r < rows; r += step) {
            if (item(r)->flags() & Qt::ItemIsEnabled)
                return r;
        }
        return -1;
    };
    const int shown = viewport()->height();
    int target = -1;
    switch (action) {
    case MoveUp:
    case MovePrevious:
        target = enabledFrom(row < 0 ? rows - 1 : row - 1, -1);
        break;
    case MoveDown:
    case MoveNext:
        target = enabledFrom(row + 1, 1);
        break;
    case MoveHome:
        target = enabledFrom(0, 1);
        break;
    case MoveEnd:
        target = enabledFrom(rows - 1, -1);
        break;
    case MovePageUp:
        // With no spacing, rows 60 high and 300 shown, page down from row 2 (top 120) lands on row
        // 7 (top 420), and page up from there returns to row 2. From a header the search turns
        // back towards the current row.
        target = enabledFrom(qBound(0, firstRowBelow((row < 0 ? 0 : m_tops[row]) - shown), rows - 1), 1);
        break;
    case MovePageDown:
        target = enabledFrom(qBound(0, lastRowAbove((row < 0 ? 0 : m_tops[row]) + shown + 1), rows - 1), -1);
        break;
    default:
        break;
    }
    return target < 0 ? current : model()->index(target, 0);
}

int DayList::horizontalOffset() const { return horizontalScrollBar()->value(); }

int DayList::verticalOffset() const { return verticalScrollBar()->value(); }

void DayList::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command)
{
    const QRect area = rect.normalized();
    // QRect::bottom() is the last pixel inside, so 1 is added to include a row starting on it. A
    // rectangle within the spacing gives first > last; the empty selection still goes on, so a
    // clearing command works.
    const int first = firstRowBelow(area.top() + verticalOffset());
    const int last = lastRowAbove(area.bottom() + 1 + verticalOffset());
    QItemSelection selection;
    if (first <= last && first < count())
        selection.select(model()->index(first, 0), model()->index(last, 0));
    selectionModel()->select(selection, command);
}

QRegion DayList::visualRegionForSelection(const QItemSelection& selection) const
{
    // Only the rows in view count for a repaint.
    const int first = firstRowBelow(verticalOffset());
    const int last = lastRowAbove(verticalOffset() + viewport()->height());
    QRegion region;
    for (const QItemSelectionRange& range : selection) {
        for (int row = qMax(range.top(), first); row <= qMin(range.bottom(), last); ++row)
            region += visualRect(model()->index(row, 0));
    }
    return region;
}

void DayList::updateGeometries()
{
    const int shown = viewport()->height();
    QScrollBar* bar = verticalScrollBar();
    bar->setSingleStep(kScrollStep);
    bar->setPageStep(shown);
    // A shrinking range clamps the scroll value, which can call scrollContentsBy and onScrolled
    // from within this line.
    bar->setRange(0, qMax(0, contentHeight() - shown));
    horizontalScrollBar()->setRange(0, 0);
    QAbstractItemView::updateGeometries();
    syncRowWidgets();
}

void DayList::scrollContentsBy(int dx, int dy)
{
    scrollDirtyRegion(dx, dy);
    // Moves the row widgets along with the painted pixels, so they need no placing of their own.
    viewport()->scroll(dx, dy);
    syncRowWidgets();
}

void DayList::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    QStyleOptionViewItem option = viewOptions();
    const QStyle::State state = option.state;
    const bool enabled = state & QStyle::State_Enabled;
    const QModelIndex current = currentIndex();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    const QRect area = event->rect();
    const int first = firstRowBelow(area.top() + verticalOffset());
    const int last = lastRowAbove(area.bottom() + 1 + verticalOffset());
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model()->index(row, 0);
        option.rect = visualRect(index);
        // The option is reused, so without this one row's selection or focus would carry over to
        // the next.
        option.state = state;
        if (selectionModel() && selectionModel()->isSelected(index))
            option.state |= QStyle::State_Selected;
        if (enabled) {
            const bool rowEnabled = model()->flags(index) & Qt::ItemIsEnabled;
            option.state.setFlag(QStyle::State_Enabled, rowEnabled);
            option.palette.setCurrentColorGroup(rowEnabled ? QPalette::Normal : QPalette::Disabled);
        }
        if (focus && current == index)
            option.state |= QStyle::State_HasFocus;
        option.state.setFlag(QStyle::State_MouseOver, index == m_hover);
        itemDelegate(index)->paint(&painter, option, index);
    }
}

void DayList::resizeEvent(QResizeEvent* event)
{
    // Not QListView's: that one lays every row out again.
    QAbstractItemView::resizeEvent(event);
    askIfShort();
}

void DayList::showEvent(QShowEvent* event)
{
    MListWidget::showEvent(event);
    updateGeometries();
    // askIfShort is silent while the list is hidden, so rows appended before it was shown are
    // checked here.
    askIfShort();
}

bool DayList::viewportEvent(QEvent* event)
{
    const bool handled = MListWidget::viewportEvent(event);
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        m_hover = indexAt(static_cast<QHoverEvent*>(event)->pos());
        break;
    case QEvent::HoverLeave:
    case QEvent::Leave:
        m_hover = QPersistentModelIndex();
        break;
    default:
        break;
    }
    return handled;
}

void DayList::rowsInserted(const QModelIndex& parent, int start, int end)
{
    if (parent.isValid())
        return;
    m_heights.insert(start, end - start + 1, 0);
    for (int row = start; row <= end; ++row)
        m_heights[row] = measuredHeight(row);
    placeFrom(start);
    // Widgets below the new rows move; rows appended after them move nothing.
    const bool movesWidgets = std::any_of(m_made.cbegin(), m_made.cend(),
                                          [start](const QPersistentModelIndex& made) { return made.row() >= start; });
    // The persistent indexes have already moved with the insertion, so a made row that was pushed
    // down tests as beyond start.
    if (movesWidgets)
        QAbstractItemView::rowsInserted(parent, start, end);
    scheduleDelayedItemsLayout();
}

void DayList::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end)
{
    // Comes first, while the rows still have their geometry here. Their entries in m_made turn
    // invalid with the removal, and the next syncRowWidgets drops them.
    MListWidget::rowsAboutToBeRemoved(parent, start, end);
    if (parent.isValid() || start >= m_heights.size())
        return;
    m_heights.remove(start, qMin(end, m_heights.size() - 1) - start + 1);
    placeFrom(start);
}

void DayList::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QVector<int>& roles)
{
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
    // An empty role list means that anything may have changed, so the heights are measured then
    // too.
    if (!topLeft.isValid() || !(roles.isEmpty() || roles.contains(Qt::SizeHintRole)))
        return;
    int changed = -1;
    const int last = qMin(bottomRight.row(), m_heights.size() - 1);
    for (int row = topLeft.row(); row <= last; ++row) {
        const int height = measuredHeight(row);
        if (height == m_heights[row])
            continue;
        m_heights[row] = height;
        if (changed < 0)
            changed = row;
    }
    if (changed >= 0) {
        placeFrom(changed);
        scheduleDelayedItemsLayout();
    }
}

// The first pass keeps widgets that are in range or busy and removes the others; the second fills
// rows in range that have none. m_syncing turns away calls that come back through a maker or
// setItemWidget, as m_made is replaced at the end and a nested change would be lost.
void DayList::syncRowWidgets()
{
    if (m_syncing || (!m_headerMaker && !m_rowMaker))
        return;
    m_syncing = true;
    const int top = verticalOffset();
    const int shown = viewport()->height();
    // A little beyond the viewport, so that a short scroll finds its rows ready.
    const int margin = shown / 4;
    const int first = firstRowBelow(top - margin);
    const int last = qMin(lastRowAbove(top + shown + margin), count() - 1);

    QVector<QPersistentModelIndex> kept;
    kept.reserve(m_made.size());
    for (const QPersistentModelIndex& made : qAsConst(m_made)) {
        QListWidgetItem* it = made.isValid() ? item(made.row()) : nullptr;
        QWidget* widget = it ? itemWidget(it) : nullptr;
        if (!widget)
            continue;
        if ((made.row() >= first && made.row() <= last) || widget->property(kBusyProperty).toBool()) {
            kept.append(made);
            continue;
        }
        // The view deletes a removed widget later, from the event loop; unhidden, it could stay on
        // screen until then.
        widget->hide();
        removeItemWidget(it);
    }
    for (int row = first; row <= last; ++row) {
        QListWidgetItem* it = item(row);
        if (!it || itemWidget(it))
            continue;
        QWidget* widget = nullptr;
        if (it->data(KindRole).toInt() == HeaderKind)
            widget = m_headerMaker ? m_headerMaker(it->data(PayloadRole).toDate()) : nullptr;
        else
            widget = m_rowMaker ? m_rowMaker(it) : nullptr;
        if (!widget)
            continue;
        setItemWidget(it, widget);
        kept.append(QPersistentModelIndex(indexFromItem(it)));
    }
    m_made = kept;
    m_syncing = false;
}

void DayList::updateRowWidgets(const std::function<void(QListWidgetItem*, QWidget*)>& update) const
{
    // A copy: an update that scrolls remakes the list of made rows.
    const QVector<QPersistentModelIndex> rows = m_made;
    for (const QPersistentModelIndex& made : rows) {
        QListWidgetItem* it = made.isValid() ? item(made.row()) : nullptr;
        if (QWidget* widget = it ? itemWidget(it) : nullptr)
            update(it, widget);
    }
}

bool DayList::pagerAllows() const { return !m_pager || m_pager->canLoadMore(); }

// An empty list asks for nothing; its first page is for the owner to request. Content exactly as
// high as the viewport counts as short, because the scroll bar then has no range to move in.
void DayList::askIfShort()
{
    if (m_removing || !isVisible() || count() == 0 || !pagerAllows())
        return;
    if (contentHeight() <= viewport()->height())
        emit moreWanted();
}

// A maximum above 0 with the value there means the end is in view, although no scroll signal came
// to say so.
void DayList::askIfDue()
{
    const QScrollBar* bar = verticalScrollBar();
    if (bar->maximum() > 0 && bar->value() == bar->maximum())
        onScrolled(bar->value());
    else
        askIfShort();
}

void DayList::onScrolled(int value)
{
    if (!m_removing && value == verticalScrollBar()->maximum() && count() > 0 && pagerAllows())
        emit moreWanted();
}

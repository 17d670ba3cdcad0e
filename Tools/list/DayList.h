#pragma once

#include "Tools/list/MListWidget.h"
#include "Tools/list/RowTexts.h"

#include <QDate>
#include <QPersistentModelIndex>
#include <QSize>
#include <QVariant>
#include <QVector>

#include <functional>

class ListPager;

// The list of the meeting and recording pages: rows grouped under day headers, filled page by page; rows
// without a day and no undated headers make a plain list (the company directory's members).
// Every row is a list item (a DayListItem, which keeps them as plain data) that carries its kind under
// Qt::UserRole (a day header is kind 1), its size hint and the page's payload; the row widgets exist only for the rows in view (the page's makers build
// them as rows scroll in, and they go when rows scroll out), and the list places its rows itself, so
// appending a page costs the same whatever the number of rows already listed. Rows are appended; a
// clear() starts a new list.
//
// It asks for the next page (moreWanted) when the scroll bar reaches its end, and while the rows do not
// fill the viewport, as long as its pager allows one: none while a page request is out, none after the
// end.
class DayList : public MListWidget
{
    Q_OBJECT
public:
    static constexpr int KindRole = Qt::UserRole;
    // The day of a header row; the page's own value of any other row.
    static constexpr int PayloadRole = Qt::UserRole + 1;
    static constexpr int HeaderKind = 1;

    // One row a page appends. A valid day that differs from the last header's day puts a header first.
    struct Row
    {
        QDate day;
        int kind = 2;
        QSize size;
        QVariant payload;
    };
    // Builds the widget of a header row for its day; the list takes it over.
    using HeaderMaker = std::function<QWidget*(const QDate& day)>;
    // Builds the widget of a row from its item (kind and payload); the list takes it over.
    using RowMaker = std::function<QWidget*(QListWidgetItem* item)>;

    explicit DayList(QWidget* parent = nullptr);
    ~DayList() override;

    void setHeaderMaker(HeaderMaker maker, const QSize& size = QSize(200, 22));
    void setRowMaker(RowMaker maker);
    // The pager (not owned) that decides whether another page may be asked for; without one the list
    // asks whenever a trigger fires. Reset it before the pager goes.
    void setPager(const ListPager* pager) { m_pager = pager; }
    // Off by default: rows without a valid day go under the last header. On: such a row that follows a
    // dated header gets a header of its own, made for the invalid day.
    void setUndatedHeaders(bool on) { m_undatedHeaders = on; }
    // A row widget with work in flight (a request whose answer it handles) marks itself busy: the list
    // keeps it while it is, also out of view, so that the answer still finds it.
    static void setBusy(QWidget* rowWidget, bool busy);

    void appendRows(const QVector<Row>& rows);
    // Takes a row out with its widget, and its day header when no row of that day stays under it; the
    // next appended row's header follows the last header still listed. Headers themselves are not taken.
    // The list asks for more only after the caller's turn of the event loop, so that the caller's own
    // bookkeeping of the removal (its pager) comes first.
    void removeRow(int row);

    int kind(int row) const;
    bool isHeader(int row) const { return kind(row) == HeaderKind; }
    // The height of all rows with their spacing.
    int contentHeight() const;
    // One copy of the texts the rows' records repeat, for the pages that keep those records: a row is
    // plain data, and a shared text costs it nothing.
    RowTexts& rowTexts() { return m_texts; }
    // Rows that have a widget now.
    int rowWidgetCount() const { return m_made.size(); }
    // Runs `update` on every row that has a widget now, with its item: for a state the widgets show that
    // changed outside them. Rows made later take the state from their maker.
    void updateRowWidgets(const std::function<void(QListWidgetItem* item, QWidget* widget)>& update) const;

    QRect visualRect(const QModelIndex& index) const override;
    QModelIndex indexAt(const QPoint& point) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void doItemsLayout() override;
    void reset() override;

signals:
    // The next page is wanted; the list appends it when it comes.
    void moreWanted();

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool viewportEvent(QEvent* event) override;

protected slots:
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QVector<int>& roles = QVector<int>()) override;

private:
    int measuredHeight(int row) const;
    // Places rows from `row` on after a height changed.
    void placeFrom(int row);
    // The first row whose bottom lies below content y, and the last row whose top lies above it.
    int firstRowBelow(int y) const;
    int lastRowAbove(int y) const;
    // Makes the widgets of the rows in view and drops the others.
    void syncRowWidgets();
    bool pagerAllows() const;
    void askIfShort();
    // After a removal: the list is short, or its end is in view.
    void askIfDue();
    void onScrolled(int value);

    RowTexts m_texts;
    HeaderMaker m_headerMaker;
    RowMaker m_rowMaker;
    QSize m_headerSize{200, 22};
    const ListPager* m_pager = nullptr;
    QDate m_lastDay;
    bool m_undatedHeaders = false;
    // Per row: its height, and its top in content coordinates (one entry more: the content's bottom).
    QVector<int> m_heights;
    QVector<int> m_tops;
    int m_placedSpacing = -1;
    QVector<QPersistentModelIndex> m_made;
    QPersistentModelIndex m_hover;
    bool m_syncing = false;
    // A row is being removed: nothing is asked for meanwhile.
    bool m_removing = false;
};

#pragma once

#include "Meet/ListCustomViewport.h"
#include "Meet/UserListDelegate.h"
#include "Meet/UserListModel.h"
#include "Model/ParticipantInfoRecord.h"

#include <QListView>
#include <QPointer>

class QVBoxLayout;
class UserDataSrcBase;

// A list view for long participant lists that arrive page by page. The scroll bar covers the total row
// count from the start; the rows on screen are a small pool of row widgets on a transparent layer,
// refilled as the list scrolls, and rows not loaded yet stay blank. When the loaded rows run out within
// about a screen, or a visible row is missing, the next page is requested (one at a time). A subclass
// makes the row widgets and fills them from records.
class UserListView : public QListView
{
    Q_OBJECT
public:
    // Rows the layer can show at most.
    static constexpr int MaxVisibleRows = 59;

    explicit UserListView(QWidget* parent = nullptr);
    ~UserListView() override;

    // Attaches the source (not owned), once, before the view is shown.
    void setDataSource(UserDataSrcBase* source);
    void setLoadingDelay(int ms) { m_loadingDelay = ms; }
    int loadingDelay() const { return m_loadingDelay; }
    int rowHeight() const { return m_rowHeight; }

    UserListModel* listModel() { return &m_model; }
    ListCustomViewport* overlay() const { return m_overlay; }
    QWidget* loadingWidget() const { return m_loadingWidget; }
    // Row widgets made so far (the pool).
    int rowWidgetCount() const;
    // The row widget of a slot (slot 0 shows the top row), made on first use; null outside the pool's
    // bounds.
    QWidget* rowWidget(int slot);
    // Model row at the viewport's top, -1 when no row is there.
    int topRow() const;
    // Rows that fit in the viewport, a partly visible one included.
    int visibleRowCapacity() const;

signals:
    void dataLoading(bool loading);
    void dataEmpty(bool empty);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

    virtual void setRowData(QWidget* row, int index, ParticipantInfoRecord record) = 0;
    virtual QWidget* createRowWidget() = 0;
    virtual QWidget* createLoadingWidget();

private:
    void buildRows();
    QWidget* makeRowWidget();
    void updateRow(int row);
    void refreshVisibleRows();
    void hideSurplusRows();
    // True when it started a page request.
    bool checkFetch();
    bool loadMore(bool silent);
    bool visibleRowMissing() const;
    void onFetchMoreEnd(bool ok);
    void onContentChanged(bool toTop);
    void afterScrollOrResize();

    int m_rowHeight = 0;
    int m_loadingDelay = 300;
    QVBoxLayout* m_rowLayout = nullptr;
    ListCustomViewport* m_overlay = nullptr;
    UserListModel m_model;
    UserListDelegate m_delegate;
    QWidget* m_loadingWidget = nullptr;
    QPointer<UserDataSrcBase> m_source;
};

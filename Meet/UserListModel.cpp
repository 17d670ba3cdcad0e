/*
 * Presents a page source as a Qt model: rowCount is the source's total, while size() is the
 * source's own size, which paging compares with it. The view drives paging with tryFetchMore and
 * closes each request with finishFetch.
 */
#include "Meet/UserListModel.h"

UserListModel::UserListModel(QObject* parent) : QAbstractListModel(parent) {}

void UserListModel::setSource(UserDataSrcBase* source)
{
    beginResetModel();
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    m_fetching = false;
    m_stalled = false;
    endResetModel();
    if (!source)
        return;
    connect(source, &UserDataSrcBase::row_status_changed, this, [this](int row) {
        const QModelIndex changed = index(row, 0);
        if (changed.isValid())
            emit dataChanged(changed, changed);
    });
    connect(source, &UserDataSrcBase::refresh_visible_row, this, [this] {
        m_stalled = false;
        announceReset();
    });
    connect(source, &UserDataSrcBase::reset_all, this, [this] {
        m_stalled = false;
        announceReset();
    });
    // Only the reset happens here; m_fetching stays set until the view calls finishFetch.
    connect(source, &UserDataSrcBase::fetch_more_end, this, &UserListModel::announceReset);
}

void UserListModel::announceReset()
{
    beginResetModel();
    endResetModel();
}

bool UserListModel::hasMoreToFetch() const { return m_source && !m_stalled && size() < m_source->total(); }

bool UserListModel::tryFetchMore()
{
    if (!hasMoreToFetch() || m_fetching)
        return false;
    // Flag and size are stored before fetch(), so an answer that arrives within the call already
    // finds them.
    m_fetching = true;
    m_sizeAtFetch = size();
    m_source->fetch();
    return true;
}

void UserListModel::finishFetch(bool ok)
{
    // With 20 rows at the request and still 20 after a successful answer, paging stalls. A failed
    // answer does not stall it, so a later scroll may ask again.
    if (m_fetching && ok && size() <= m_sizeAtFetch)
        m_stalled = true;
    m_fetching = false;
}

ParticipantInfoRecord UserListModel::item(int row) const
{
    return m_source ? m_source->item(row) : ParticipantInfoRecord();
}

bool UserListModel::isLoaded(int row) const { return m_source && m_source->isLoaded(row); }

ParticipantInfoRecord UserListModel::itemAt(const QModelIndex& index) const
{
    return index.isValid() ? item(index.row()) : ParticipantInfoRecord();
}

int UserListModel::size() const { return m_source ? m_source->size() : 0; }

int UserListModel::rowCount(const QModelIndex&) const { return m_source ? m_source->total() : 0; }

QVariant UserListModel::data(const QModelIndex&, int) const { return QVariant(); }

bool UserListModel::setData(const QModelIndex&, const QVariant&, int) { return true; }

// Qt's views call this on their own; it stays empty so that pages are requested only through
// tryFetchMore.
void UserListModel::fetchMore(const QModelIndex&) {}

bool UserListModel::canFetchMore(const QModelIndex&) const { return size() < rowCount(); }

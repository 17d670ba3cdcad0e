#pragma once

#include "Model/UserDataSrcBase.h"

#include <QAbstractListModel>
#include <QPointer>

// The lazy list's model: as many rows as the source's total, no data of its own (the view's row widgets
// read the records). It keeps at most one page request in flight, and stops asking when a page that
// arrived added nothing, until the source announces new content.
class UserListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit UserListModel(QObject* parent = nullptr);

    // Keeps the source (not owned) and follows its signals before any other receiver connects.
    void setSource(UserDataSrcBase* source);
    UserDataSrcBase* source() const { return m_source; }

    // Whether a page could be requested now or later: a source with rows left and no empty page seen.
    bool hasMoreToFetch() const;
    // Starts the source's next page unless nothing is left or a page is in flight.
    bool tryFetchMore();
    bool isFetching() const { return m_fetching; }
    void setFetching(bool fetching) { m_fetching = fetching; }
    // The end of the fetch in flight; a page that added no rows ends paging.
    void finishFetch(bool ok);
    bool isStalled() const { return m_stalled; }

    ParticipantInfoRecord item(int row) const;
    bool isLoaded(int row) const;
    ParticipantInfoRecord itemAt(const QModelIndex& index) const;
    int size() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    void fetchMore(const QModelIndex& parent) override;
    bool canFetchMore(const QModelIndex& parent) const override;

private:
    void announceReset();

    QPointer<UserDataSrcBase> m_source;
    bool m_fetching = false;
    bool m_stalled = false;
    int m_sizeAtFetch = 0;
};

#pragma once

#include <QStyledItemDelegate>

// Gives every row of the lazy list the view's row height and paints nothing: the rows are widgets.
class UserListDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit UserListDelegate(QObject* parent = nullptr);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
};

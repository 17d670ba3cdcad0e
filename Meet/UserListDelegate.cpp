/*
 * Reports the view's row height to the layout and switches off painting and editing.
 */
#include "Meet/UserListDelegate.h"

#include "Meet/UserListView.h"

UserListDelegate::UserListDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

bool UserListDelegate::eventFilter(QObject*, QEvent*) { return false; }

void UserListDelegate::paint(QPainter*, const QStyleOptionViewItem&, const QModelIndex&) const {}

QSize UserListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // The parent has to be the UserListView, which setDataSource arranges; with any other parent
    // rows get height 0.
    const auto* view = qobject_cast<const UserListView*>(parent());
    return QSize(option.rect.width(), view ? view->rowHeight() : 0);
}

bool UserListDelegate::editorEvent(QEvent*, QAbstractItemModel*, const QStyleOptionViewItem&, const QModelIndex&)
{
    return false;
}

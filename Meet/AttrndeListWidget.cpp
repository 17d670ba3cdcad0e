/*
 * Shows a caller-owned attendee list through a small pool of row widgets. setAttendees() stores
 * the pointer and measures the page, refreshPage() sizes the scroll bar and creates or reuses
 * rows, and scrolling merely refills those rows from another offset. A row's close button leads to
 * removeAt(), which shortens the caller's list and refreshes the page. Each row carries its
 * current list index, so it has to be renewed at every refill.
 */
#include "Meet/AttrndeListWidget.h"
#include "ui_AttrndeListWidget.h"

#include "DataCenter.h"
#include "Model/LoginInfoBean.h"
#include "Meet/PersonInfo.h"
#include "Tools/util/AppResources.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

#include <algorithm>

namespace {
// Empty when no user is set.
QString ownUserId()
{
    const LoginInfoBean* user = DataCenter::instance()->userInfo;
    return user ? user->userId : QString();
}
} // namespace

AttrndeListWidget::AttrndeListWidget(QWidget* parent)
    : MWidgetBase(parent), ui(std::make_unique<Ui::AttrndeListWidget>())
{
    initAppResources();
    ui->setupUi(this);
    setWindowIcon(QIcon(QStringLiteral(":/res/logo/128.png")));
    setWindowTitle(tr("与会者"));
    setWindowKind(2);
    setDpiFixedSize(width(), height());
    trackDpiChanges();
    ui->listWidget->setMouseTracking(true);
    ui->listWidget->setUniformItemSizes(true);
    ui->listWidget->setSelectionMode(QAbstractItemView::NoSelection);
    ui->listWidget->setScrollBar(ui->verticalScrollBar);
    ui->listWidget->setWheelStep(1);
    ui->verticalScrollBar->setRange(0, 0);
    ui->verticalScrollBar->hide();
}

AttrndeListWidget::~AttrndeListWidget() = default;

QListWidget* AttrndeListWidget::listWidget() const { return ui->listWidget; }

PersonInfo* AttrndeListWidget::rowAt(int i) const
{
    QListWidgetItem* item = ui->listWidget->item(i);
    return item && !item->isHidden() ? qobject_cast<PersonInfo*>(ui->listWidget->itemWidget(item)) : nullptr;
}

int AttrndeListWidget::listHeight() const
{
    // Before the first layout the list has no height of its own yet; its designed minimum is what it gets.
    return std::max(ui->listWidget->height(), ui->listWidget->minimumHeight());
}

// The page size must be measured anew here, because refreshPage() can only lower it. With a list
// 312 pixels high, 312 / 52 gives 6 rows.
void AttrndeListWidget::setAttendees(const QString& title, QList<AttendeeParam>* attendees)
{
    setWindowTitle(title);
    m_attendees = attendees;
    m_removable = true;
    ui->listWidget->clear();
    m_rowWidgets = 0;
    m_rowsPerPage = listHeight() / kRowHeight;
    {
        const QSignalBlocker quiet(ui->verticalScrollBar);
        ui->verticalScrollBar->setValue(0);
    }
    refreshPage();
}

void AttrndeListWidget::releaseAttendees()
{
    // Dropping the pointer first makes later scroll or close-button calls return before they touch
    // the caller's list.
    m_attendees = nullptr;
    ui->listWidget->clear();
    m_rowWidgets = 0;
    m_total = 0;
}

// Keeps the last page full: with 10 attendees and 6 rows, a value of 7 becomes 4. refreshPage()
// has already brought the page size down to the total, so the difference is not negative.
int AttrndeListWidget::clampedOffset(int value) const
{
    return std::max(0, std::min(value, m_total - m_rowsPerPage));
}

void AttrndeListWidget::refreshPage()
{
    m_total = m_attendees ? int(m_attendees->size()) : 0;
    ui->verticalScrollBar->setVisible(m_total > m_rowsPerPage);
    if (m_total < m_rowsPerPage)
        m_rowsPerPage = m_total;
    {
        // The page is filled below; the bar's own report of a clamped value would fill it twice.
        const QSignalBlocker quiet(ui->verticalScrollBar);
        // The maximum is the first index of the last full page: 10 attendees at 6 per page give 0
        // to 4. A removal while scrolled to the end lowers the bar's value here, before the offset
        // is read below.
        ui->verticalScrollBar->setRange(0, std::max(0, m_total - listHeight() / kRowHeight));
    }
    ui->listWidget->setMaxScroll(m_total);
    // Rows beyond the shortened page are hidden, not deleted, so the row whose close button
    // started the removal outlives its own signal.
    for (int i = m_rowsPerPage; i < ui->listWidget->count(); ++i)
        ui->listWidget->item(i)->setHidden(true);
    if (m_total == 0) {
        const QSignalBlocker quiet(ui->verticalScrollBar);
        ui->verticalScrollBar->setValue(0);
        return;
    }
    const int offset = clampedOffset(ui->verticalScrollBar->value());
    for (int i = 0; i < m_rowsPerPage && offset + i < m_total; ++i) {
        if (QListWidgetItem* item = ui->listWidget->item(i)) {
            item->setHidden(false);
            if (auto* row = qobject_cast<PersonInfo*>(ui->listWidget->itemWidget(item)))
                fillRow(row, offset + i);
            continue;
        }
        auto* item = new QListWidgetItem;
        item->setFlags(Qt::NoItemFlags);
        item->setSizeHint(QSize(200, kRowHeight));
        auto* row = new PersonInfo(this);
        ++m_rowWidgets;
        // The row itself is captured, not its index, since the same widget stands for other
        // attendees after a scroll.
        connect(row, &PersonInfo::widgetClose, this, [this, row] { removeAt(row); });
        fillRow(row, offset + i);
        ui->listWidget->addItem(item);
        ui->listWidget->setItemWidget(item, row);
    }
}

void AttrndeListWidget::fillRow(PersonInfo* row, int index)
{
    const AttendeeParam& a = m_attendees->at(index);
    // Without the empty check, attendees lacking an id would all match an absent user and lose
    // their close buttons.
    const bool own = !a.accountId.isEmpty() && a.accountId == ownUserId();
    row->setInfo(own, a.name, QString(), a.type, m_removable && !own);
    if (own)
        row->hideCloseButton();
    row->setPosition(index);
}

// setupUi() connects this slot by its name, so renaming it or the scroll bar would silently cut
// the link. It creates no rows and relies on refreshPage() having filled the page.
void AttrndeListWidget::on_verticalScrollBar_valueChanged(int value)
{
    if (m_total == 0 || !m_attendees) {
        const QSignalBlocker quiet(ui->verticalScrollBar);
        ui->verticalScrollBar->setValue(0);
        return;
    }
    const int offset = clampedOffset(value);
    for (int i = 0; i < m_rowsPerPage; ++i) {
        QListWidgetItem* item = ui->listWidget->item(i);
        auto* row = item ? qobject_cast<PersonInfo*>(ui->listWidget->itemWidget(item)) : nullptr;
        if (!row)
            continue;
        if (offset + i >= m_total)
            break;
        fillRow(row, offset + i);
    }
    ui->listWidget->viewport()->update();
}

void AttrndeListWidget::removeAt(PersonInfo* row)
{
    // The row's own position: attendees without an account id all compare equal, so a search by value
    // could take another row's attendee.
    const int position = row->position();
    if (!m_attendees || position < 0 || position >= m_attendees->size())
        return;
    // The list shrinks first, then the page is redrawn, and listeners hear of it last, when both
    // already agree.
    m_attendees->removeAt(position);
    refreshPage();
    m_attendeesChanged = true;
    emit attendeeRemoved(position);
}

void AttrndeListWidget::mousePressEvent(QMouseEvent* event)
{
    // The press point inside the window is subtracted from the global cursor: pressed at (30, 10)
    // and dragged to (530, 310), the window moves to (500, 300).
    m_pressPos = event->pos();
    QWidget::mousePressEvent(event);
}

void AttrndeListWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() != Qt::NoButton)
        move(event->globalPos() - m_pressPos);
    QWidget::mouseMoveEvent(event);
}

// A QWidget subclass has to draw PE_Widget itself for a style sheet background to appear.
void AttrndeListWidget::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void AttrndeListWidget::closeEvent(QCloseEvent* event)
{
    MWidgetBase::closeEvent(event);
    if (m_attendeesChanged)
        emit signalClose();
}

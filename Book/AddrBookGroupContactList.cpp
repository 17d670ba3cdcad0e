/*
 * Loads the members of one group page by page into a list widget and lets a leader remove or add
 * members. setGroup stores the group and starts the first request; scrolling to the end asks for
 * further pages, and answers come back through handleHttpResponse to the route registered for
 * their tag. m_page, m_pageSize and m_total decide whether more is asked for, and m_pageOut holds
 * back a second next-page request. Checked members are kept in m_selection, apart from the rows,
 * so they outlast a reload. A successful delete or add starts again from the first page.
 */
#include "Book/AddrBookGroupContactList.h"

#include "Book/AddrBookGroupContactItem.h"
#include "Book/SignedInUser.h"
#include "DataCenter.h"
#include "Model/LoginInfoBean.h"
#include "Services/ShellServices.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/RequestOptions.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/net/ServicePaths.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/CheckBox.h"
#include "Tools/widgets/DialogHost.h"
#include "Tools/widgets/TipsWidgetSingle.h"

#include "ui_AddrBookGroupContactList.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QScrollBar>

namespace {
// A tag goes out with its post and comes back with the answer, where m_answers uses it to find the
// handler. A new kind of request needs both a tag here and a route in the constructor.
const QString kAddrBookGroupContactListList = QStringLiteral("LIST");
const QString kAddrBookGroupContactListDelete = QStringLiteral("DELETE");
const QString kAddrBookGroupContactListAdd = QStringLiteral("GROUP_CONTACT_ADD");
} // namespace

AddrBookGroupContactList::AddrBookGroupContactList(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::AddrBookGroupContactList>())
{
    ui->setupUi(this);
    ui->listWidget->setFocusPolicy(Qt::NoFocus);
    m_request = new HttpRequrest(this);
    // Answers and transfer failures enter through the same slot, so the routes below decide on
    // both.
    connect(m_request, &HttpRequrest::response, this, &AddrBookGroupContactList::handleHttpResponse, Qt::UniqueConnection);
    connect(m_request, &HttpRequrest::requestFail, this, &AddrBookGroupContactList::handleHttpResponse, Qt::UniqueConnection);
    // Only the answer of the page out now counts: a new group or keyword asks again from the first page.
    m_answers.on(kAddrBookGroupContactListList, this, &AddrBookGroupContactList::showMemberPage)
        .currentBy(m_pages)
        .logsUntoldFailure()
        // A transfer failure, 403 or 404 was told by the common toast: it reads as an empty page.
        .onFailure([this](const HttpAnswer&) { m_pageOut = false; });
    // The reload started by membersChanged clears the rows at once. The selection is emptied here
    // as well, since addRow would otherwise check any returning row whose id is still in it.
    m_answers.on(kAddrBookGroupContactListDelete, [this](const HttpAnswer&) {
        membersChanged();
        m_selection.clear();
        resetAllBox();
    }).logsFailure();
    m_answers.on(kAddrBookGroupContactListAdd, [this](const HttpAnswer&) { membersChanged(); }).logsFailure();
    m_answers.otherwise().logsFailure();
    connect(ui->listWidget->verticalScrollBar(), &QScrollBar::valueChanged, this, &AddrBookGroupContactList::scrollChanged);
    ui->pushButton_leftMargin->hide();
    ui->line->hide();
    connect(ui->checkBox, &CheckBox::checkedSignal, this, &AddrBookGroupContactList::checkBoxAllSlot);
    ui->label_3->setText(tr("用户名称"));
    ui->label_4->setText(tr("用户号码"));
    ui->pushButton_add->setText(tr("添加"));
    ui->pushButton_edit->setText(tr("删除"));
    ui->pushButton->setText(tr("确定"));
    ui->checkBox->setText(QString(), QSize(0, 0), QString());
}

AddrBookGroupContactList::~AddrBookGroupContactList() = default;

QListWidget* AddrBookGroupContactList::listWidget() const { return ui->listWidget; }

// Reads the rows from the list widget on each call, so there is no second list to keep in step. An
// item whose widget is not a member row is skipped.
QList<AddrBookGroupContactItem*> AddrBookGroupContactList::rows() const
{
    QList<AddrBookGroupContactItem*> out;
    for (int i = 0; i < ui->listWidget->count(); ++i) {
        if (auto* row = qobject_cast<AddrBookGroupContactItem*>(ui->listWidget->itemWidget(ui->listWidget->item(i))))
            out << row;
    }
    return out;
}

// The result can be empty, so callers test it before they post.
QString AddrBookGroupContactList::groupUrl(const QString& action) const
{
    return ServiceAddress::current().path(ServicePaths::contactGroup).segment(m_groupId).path(action).toString();
}

void AddrBookGroupContactList::showCount() { ui->label_2->setText(tr("已选择：%1").arg(m_selection.size())); }

void AddrBookGroupContactList::resetAllBox() { ui->checkBox->setState(CheckBox::Unchecked, false); }

// Brings the page to its state outside edit mode before asking, so that no selection, count or
// button from the previous group stays. List and page number are reset here too, because
// requestMembers(true) skips its own reset. The edit and add buttons show for a leader only.
void AddrBookGroupContactList::setGroup(const QString& groupId, const QString& groupName, bool isLeader, const QString& keyword, bool nextPage)
{
    m_groupId = groupId;
    m_groupName = groupName;
    m_leader = isLeader;
    m_keyword = keyword;
    ui->pushButton_edit->setText(tr("删除"));
    ui->pushButton_leftMargin->hide();
    ui->line->hide();
    ui->buttom_widget->hide();
    ui->listWidget->clear();
    ui->stackedWidget->setCurrentIndex(1);
    m_page = 1;
    m_editMode = false;
    m_selection.clear();
    resetAllBox();
    ui->label_2->setText(tr("已选择：0"));
    ui->pushButton_edit->setVisible(isLeader);
    ui->line_2->setVisible(isLeader);
    ui->pushButton_add->setVisible(isLeader);
    ui->pushButton_add->setEnabled(true);
    requestMembers(nextPage);
}

// Keeps m_selection on purpose of the flow: in edit mode addRow checks a returning member again if
// its id is still selected, so a choice can span several keywords.
void AddrBookGroupContactList::searchMembers(const QString& keyword)
{
    m_keyword = keyword;
    requestMembers(false);
}

void AddrBookGroupContactList::requestMembers(bool nextPage)
{
    // A fresh start goes ahead even while a page is out, because its newer stamp in m_pages makes
    // the older answer count no more. Only next-page calls are held back by m_pageOut.
    if (!nextPage) {
        ui->listWidget->clear();
        ui->stackedWidget->setCurrentIndex(1);
        m_page = 1;
        ui->listWidget->scrollToTop();
        m_total = 0;
    } else if (m_pageOut) {
        // The page asked for is still out: asking again would bring its rows twice.
        return;
    }
    const QString url = groupUrl(QStringLiteral("/user/list"));
    // With no address nothing is posted. The sequence is invalidated so that an answer still out
    // cannot fill the list, and the flag is cleared because otherwise later next-page calls would
    // return early.
    if (url.isEmpty()) {
        m_pages.invalidate();
        m_pageOut = false;
        return;
    }
    const QString keyword = m_keyword.trimmed();
    m_pageOut = true;
    // Failures the request layer tells itself still come back, so that the next page is not held back.
    m_request->post(url,
                    QJsonObject{{QStringLiteral("page"), m_page}, {QStringLiteral("pageSize"), m_pageSize}, {QStringLiteral("keyword"), keyword}},
                    kAddrBookGroupContactListList, false,
                    RequestOptions().failuresToOwner().stamp(m_pages).release());
}

// m_page is the next page to ask for, so (m_page - 1) * m_pageSize is what the pages read so far
// cover. With 120 members and 50 a page, m_page is 2 after the first answer and 50 < 120 asks on;
// after the third it is 4, and 150 < 120 is false, so scrolling asks no more.
void AddrBookGroupContactList::scrollChanged(int value)
{
    if (value >= ui->listWidget->verticalScrollBar()->maximum() && ui->listWidget->count() > 0 && (m_page - 1) * m_pageSize < m_total)
        requestMembers(true);
}

void AddrBookGroupContactList::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options)
{
    m_answers.dispatch(code, body, tag, options);
}

// The flag drops before the rows go in, so the next page may be asked for as soon as this one is
// read.
void AddrBookGroupContactList::showMemberPage(const HttpAnswer& answer)
{
    m_pageOut = false;
    readPage(answer.json());
}

// Shared by delete and add. It reloads from the service instead of editing rows, which also brings
// a fresh total.
void AddrBookGroupContactList::membersChanged()
{
    Utils::showToast(tr("操作成功"), DialogHost::window());
    requestMembers(false);
}

void AddrBookGroupContactList::readPage(const QJsonObject& answer)
{
    m_page = answer.value(QStringLiteral("page")).toInt();
    m_pageSize = answer.value(QStringLiteral("pageSize")).toInt();
    // A size of zero would keep the product in scrollChanged at 0, below any positive total, and
    // each scroll to the end would ask again.
    if (m_pageSize <= 0)
        m_pageSize = 50;
    m_total = answer.value(QStringLiteral("total")).toInt();
    if (m_page == 1)
        ui->listWidget->clear();
    // A group of one has nobody to remove. In edit mode the button stays enabled whatever the
    // total, for instance after a search with one hit, because it is also the way out of that
    // mode.
    ui->pushButton_edit->setEnabled(m_editMode || m_total > 1);
    const QJsonArray results = answer.value(QStringLiteral("results")).toArray();
    if (!results.isEmpty()) {
        ui->stackedWidget->setCurrentIndex(0);
        // Advanced before the rows are added, so a scroll signal raised while the list grows would
        // ask for the following page and not for this one again. An empty page does not advance
        // it.
        ++m_page;
        for (const QJsonValue& v : results) {
            GroupBean member(v.toObject());
            member.groupName = m_groupName;
            member.groupId = m_groupId;
            addRow(member);
        }
        // The rows just added may be unchecked, so a mark meaning "all checked" no longer holds.
        if (m_page > 1)
            resetAllBox();
        showCount();
    } else if (ui->listWidget->count() == 0) {
        ui->stackedWidget->setCurrentIndex(1);
    }
}

// Builds one row and ties it both ways: its check signal leads to rowSelected, and
// currentPageAllCheck reaches its box. The lambda holds its own copy of the member, so the loop
// variable in readPage may go out of scope.
void AddrBookGroupContactList::addRow(const GroupBean& member)
{
    auto* item = new QListWidgetItem(ui->listWidget);
    auto* row = new AddrBookGroupContactItem();
    row->setParent(ui->listWidget);
    QPointer<AddrBookGroupContactItem> guard(row);
    connect(row, &AddrBookGroupContactItem::checkBoxSelectSignal, this, [this, guard, member](const QString& userId, bool checked) {
        if (guard)
            rowSelected(guard, member, userId, checked);
    });
    connect(this, &AddrBookGroupContactList::currentPageAllCheck, row, &AddrBookGroupContactItem::checkBoxChecked);
    row->setEditMode(m_editMode);
    const LoginInfoBean* user = SignedInUser::record();
    // Nobody checks himself, nor a member the service sent without id.
    if (member.userId.isEmpty() || (user && (member.userId == user->userId || member.mobile == user->account)))
        row->lockCheckBox();
    // Restores the check of a member chosen before the list was reloaded. It is silent, so
    // m_selection is not written again.
    if (m_editMode && m_selection.contains(member.userId))
        row->checkBoxChecked(true);
    row->setObjectName(QStringLiteral("item_%1").arg(member.mobile));
    row->setMember(member.userId, member);
    if (member.isLeader)
        row->markLeader();
    item->setSizeHint(QSize(600, 55));
    ui->listWidget->setItemWidget(item, row);
}

// Keeps selection, header box and count in step after one row changed. An unchecked row is enough
// to clear the header box, so the other rows are looked at only after a check.
void AddrBookGroupContactList::rowSelected(AddrBookGroupContactItem* row, const GroupBean& member, const QString& userId, bool checked)
{
    if (checked) {
        m_selection.insert(userId, member);
        bool allChecked = true;
        for (AddrBookGroupContactItem* other : rows()) {
            // The row that reported counts as checked without reading its box. Locked rows have a
            // state of their own, not Unchecked, so they do not hold the mark back: with one
            // locked row and three others, checking the third marks the header box.
            if (other != row && other->checkState() == CheckBox::Unchecked)
                allChecked = false;
        }
        ui->checkBox->setState(allChecked ? CheckBox::Checked : CheckBox::Unchecked, false);
    } else {
        m_selection.remove(userId);
        resetAllBox();
    }
    showCount();
}

// The rows take the check silently and rowSelected does not run, so the selection has to be filled
// here, after the emit has set the boxes. Unchecking empties the whole selection, including
// members chosen under an earlier keyword who are not in the list now.
void AddrBookGroupContactList::checkBoxAllSlot(bool checked)
{
    emit currentPageAllCheck(checked);
    if (checked) {
        // Only rows whose box took the check: locked rows (the user, members without id) stay out.
        for (AddrBookGroupContactItem* row : rows()) {
            if (row->checkState() == CheckBox::Checked && !row->userId().isEmpty())
                m_selection.insert(row->userId(), row->member());
        }
    } else {
        m_selection.clear();
    }
    showCount();
}

// Switches between viewing and removing. The selection starts empty in both directions, and the
// rows are unchecked without a report, so the count is written as 0 directly. Adding is disabled
// while members are being removed.
void AddrBookGroupContactList::on_pushButton_edit_clicked()
{
    m_editMode = !m_editMode;
    ui->pushButton_edit->setText(m_editMode ? tr("完成") : tr("删除"));
    ui->pushButton_leftMargin->setVisible(m_editMode);
    ui->line->setVisible(m_editMode);
    ui->buttom_widget->setVisible(m_editMode);
    m_selection.clear();
    ui->label_2->setText(tr("已选择：0"));
    ui->pushButton_add->setEnabled(!m_editMode);
    if (!m_editMode) {
        resetAllBox();
        ui->pushButton_edit->setEnabled(ui->listWidget->count() > 1);
    }
    for (AddrBookGroupContactItem* row : rows()) {
        row->setEditMode(m_editMode);
        row->checkBoxChecked(false);
    }
}

void AddrBookGroupContactList::on_pushButton_clicked()
{
    if (m_selection.isEmpty())
        return;
    // The box can outlive this page, so its callback goes through a QPointer. The selection is
    // read when the button is pressed, not when the box opens.
    QPointer<AddrBookGroupContactList> page(this);
    TipsWidgetSingle::instance()->showTipsWithCallback(
        QString(), tr("您确认将选中的成员移出\"%1\"群组吗？").arg(m_groupName), tr("取消"), tr("确定"),
        [page](int button) {
            if (page)
                page->deleteContactsSlot(button);
        },
        DialogHost::window(), true, false);
}

// Button 1 confirms; any other value leaves everything as it is. The user's own id is filtered out
// once more, and if no id is left nothing is posted. The selection stays until the delete
// succeeds, so a failed one can be tried again.
void AddrBookGroupContactList::deleteContactsSlot(int button)
{
    if (button != 1)
        return;
    QJsonArray ids;
    for (auto it = m_selection.constBegin(); it != m_selection.constEnd(); ++it) {
        if (!it.key().isEmpty() && !SignedInUser::is(it.key()))
            ids.append(it.key());
    }
    const QString url = groupUrl(QStringLiteral("/user/delete"));
    if (ids.isEmpty() || url.isEmpty())
        return;
    m_request->post(url, QJsonObject{{QStringLiteral("userIdList"), ids}}, kAddrBookGroupContactListDelete, false);
}

// Hands over the members of the rows loaded so far, keyed by userId, with only mobile, id and name
// filled in. The limit is checked against the service's total and not the row count: 299 still
// opens the picker, 300 shows the toast.
void AddrBookGroupContactList::on_pushButton_add_clicked()
{
    QMap<QString, GroupBean> members;
    for (AddrBookGroupContactItem* row : rows()) {
        GroupBean m;
        m.mobile = row->member().mobile;
        m.userId = row->member().userId;
        m.userName = row->member().userName;
        members.insert(m.userId, m);
    }
    if (m_total < kMaxMembers)
        emit showAddContactsSignal(&members, m_total);
    else
        Utils::showToast(tr("您添加的成员已达上限"), DialogHost::window());
}

void AddrBookGroupContactList::addContactsToGroupContactListSlot(QList<GroupBean> members)
{
    QJsonArray list;
    for (const GroupBean& m : members)
        list.append(QJsonObject{{QStringLiteral("mobile"), m.mobile}, {QStringLiteral("userId"), m.userId}, {QStringLiteral("userName"), m.userName}});
    const QString url = groupUrl(QStringLiteral("/user/add"));
    if (url.isEmpty())
        return;
    m_request->post(url, QJsonObject{{QStringLiteral("groupUserList"), list}}, kAddrBookGroupContactListAdd, false);
}

void AddrBookGroupContactList::on_listWidget_itemClicked(QListWidgetItem* item)
{
    if (ShellServices* shell = ShellServices::current())
        shell->hideFloatWidgetsAwayFromCursor();
    auto* row = qobject_cast<AddrBookGroupContactItem*>(ui->listWidget->itemWidget(item));
    if (!row)
        return;
    // In edit mode a click anywhere on the row works its check box. The toggle reports, so
    // rowSelected updates the selection.
    if (m_editMode) {
        row->toggleCheckBox();
        return;
    }
    // Only a member with isInvite set is passed on to the host; a click on another one ends in the
    // toast.
    if (row->member().isInvite) {
        emit itemClicked(row->member(), m_leader);
    } else {
        ui->listWidget->clearSelection();
        Utils::showToast(tr("您的权限不足"), DialogHost::window());
    }
}

void AddrBookGroupContactList::on_listWidget_clickNoDataItem()
{
    if (ShellServices* shell = ShellServices::current())
        shell->hideFloatWidgets();
}

// Goes through the whole map because the mobile is not the key and more than one entry could carry
// it. erase returns the next entry, so the iterator moves on only in the other branch.
void AddrBookGroupContactList::removeMember(const QString& text)
{
    for (auto it = m_selection.begin(); it != m_selection.end();) {
        if (it.key() == text || it.value().mobile == text)
            it = m_selection.erase(it);
        else
            ++it;
    }
    showCount();
}

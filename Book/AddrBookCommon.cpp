/*
 * Lists the frequent contacts page by page and lets the user delete, add and open them. Data runs
 * from requestContacts through handleHttpResponse and m_answers to showListPage, readPage and
 * addRows, with m_pager deciding which page is asked for and whether an answer still counts.
 * m_rows maps member ids to the row widgets, and m_selected holds the ids ticked in edit mode,
 * which can outlive the rows when the list is reloaded. Successful deletions and additions do not
 * patch the list but request it again from the first page.
 */
#include "Book/AddrBookCommon.h"

#include "Book/AddrBookMultiSelect.h"
#include "Book/AddrBookTools.h"
#include "Book/DetailContact.h"
#include "Book/DirBottons.h"
#include "Book/EnterpriseContactBean.h"
#include "Book/ItemContact.h"
#include "Book/SignedInUser.h"
#include "DataCenter.h"
#include "QsLog/Logger.h"
#include "QsLog/qvmSDKLog.h"
#include "Services/ShellServices.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/RequestOptions.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/net/ServicePaths.h"
#include "Tools/report/LogReport.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/CheckBox.h"
#include "Tools/widgets/DialogHost.h"
#include "Tools/widgets/SidePanel.h"
#include "Tools/widgets/TipsWidgetSingle.h"
#include "translation/translateText.h"

#include "ui_AddrBookCommon.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QScrollBar>

namespace {
// Each tag is sent with a post and picks the route in m_answers when the answer returns, so the
// two sides must use the same constant.
const QString kAddrBookCommonList = QStringLiteral("LIST");
const QString kAdd = QStringLiteral("ADD");
const QString kDelete = QStringLiteral("DELETE");
// resetView starts the load event under this number and showListPage reports it; a different
// number on one side would separate the start from the report.
constexpr int kAddrBookCommonLoadEvent = 4; // "CONTACT_LOAD"

void addrBookCommonHideFloatWidgets()
{
    if (ShellServices* shell = ShellServices::current())
        shell->hideFloatWidgets();
}
} // namespace

AddrBookCommon::AddrBookCommon(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::AddrBookCommonClass>())
{
    ui->setupUi(this);
    m_request = new HttpRequrest(this);
    connect(m_request, &HttpRequrest::response, this, &AddrBookCommon::handleHttpResponse);
    connect(m_request, &HttpRequrest::requestFail, this, &AddrBookCommon::handleHttpResponse);
    // A page of a list that was reloaded since is dropped.
    m_answers.on(kAddrBookCommonList, this, &AddrBookCommon::showListPage)
        .logsFailure()
        .currentWhen([this](const QVariantMap& options) { return m_pager.isCurrent(options); })
        .onFailure([this](const HttpAnswer&) {
            m_pager.fail();
            APP_LOG(LOG_INFO, QStringLiteral("use time:查询个人通讯录成员列表请求=====》失败"));
        });
    m_answers.on(kDelete, [this](const HttpAnswer&) { contactsDeleted(); }).logsFailure();
    m_answers.on(kAdd, [this](const HttpAnswer&) { contactAdded(); }).logsFailure();
    m_answers.otherwise().logsFailure();
    connect(ui->listWidget->verticalScrollBar(), &QScrollBar::valueChanged, this, &AddrBookCommon::scrollChanged);
    ui->groupPath->m_fontSize = 14;
    connect(ui->groupPath, &DirBottons::buttonClickSignal, this, &AddrBookCommon::groudPathBtnClickSlot);

    m_card = new DetailContact(this);
    m_cardPlace = new SidePanel(m_card, this, kPanelWidth);
    m_cardPlace->useHostHeight();
    // A change made in the card can alter a listed contact, so the list is read again from its
    // first page.
    connect(m_card, &DetailContact::refreshListWidgetDataSignal, this, [this] { requestContacts(false); });
    ui->pushButton_leftMargin->hide();

    m_picker = new AddrBookMultiSelect(this, 640, 375, false);
    m_pickerPlace = new SidePanel(m_picker, this, kPanelWidth);
    m_pickerPlace->useHostHeight();
    connect(m_picker, &AddrBookMultiSelect::selectMemberSignal, this, &AddrBookCommon::selectMemberSlot);

    ui->listWidget->clear();
    ui->listWidget->setFocusPolicy(Qt::NoFocus);
    ui->buttom_widget->hide();
    ui->checkBox->setState(CheckBox::Unchecked, false);
    ui->checkBox->setText(translateText(QStringLiteral("全选")));
    connect(ui->checkBox, &CheckBox::checkedSignal, this, &AddrBookCommon::checkboxAllSlot);
    showCount();
    ui->btn_delete->setText(translateText(QStringLiteral("确定")));
    ui->label->setText(translateText(QStringLiteral("通讯录")));
    ui->pushButton_subTitle->setText(translateText(QStringLiteral("常用联系人")));
    ui->label_3->setText(translateText(QStringLiteral("用户名称")));
    ui->label_4->setText(translateText(QStringLiteral("用户号码")));
    ui->pushButton_add->setText(translateText(QStringLiteral("添加")));
    ui->pushButton_edit->setText(translateText(QStringLiteral("删除")));
    ui->label_7->setText(translateText(QStringLiteral("暂无联系人")));
    // The page starts on the empty view, index 1; readPage switches to the list, index 0, once an
    // answer brings contacts.
    ui->stackedWidget->setCurrentIndex(1);
}

AddrBookCommon::~AddrBookCommon() = default;

QListWidget* AddrBookCommon::listWidget() const { return ui->listWidget; }

void AddrBookCommon::resizeEvent(QResizeEvent* event)
{
    // Both panels are placed by this page's size and exist from the constructor on, so no null
    // check is needed here.
    QWidget::resizeEvent(event);
    m_cardPlace->place();
    m_pickerPlace->place();
}

// Brings the page back to its first state and loads page one. Edit mode is ended by setting the
// flag, not through on_pushButton_edit_clicked, which toggles and would switch it on if it was
// off. The delete button stays disabled until readPage has rows to offer.
void AddrBookCommon::resetView()
{
    LogReport::instance()->startEvent(kAddrBookCommonLoadEvent, QDateTime::currentDateTime());
    ui->pushButton_edit->setText(translateText(QStringLiteral("删除")));
    ui->pushButton_leftMargin->hide();
    clearRows();
    showEmpty();
    m_editMode = false;
    m_selected.clear();
    ui->buttom_widget->hide();
    ui->checkBox->setState(CheckBox::Unchecked, true);
    checkboxAllSlot(false);
    ui->pushButton_add->setEnabled(true);
    ui->pushButton_edit->setEnabled(false);
    ui->line_2->hide();
    requestContacts(false);
}

// List and map must be emptied together: the view discards the row widgets with their items, and
// an id left in m_rows would make readPage skip that contact as already listed.
void AddrBookCommon::clearRows()
{
    ui->listWidget->clear();
    m_rows.clear();
}

void AddrBookCommon::showEmpty()
{
    ui->label_7->setText(translateText(QStringLiteral("暂无联系人")));
    ui->stackedWidget->setCurrentIndex(1);
}

void AddrBookCommon::requestContacts(bool nextPage)
{
    ui->pushButton_add->show();
    ui->line_2->show();
    // Scrolling can ask for more when there is nothing more to get; a reload is not held back by
    // this check.
    if (nextPage && !m_pager.canLoadMore())
        return;
    APP_LOG(LOG_INFO, QStringLiteral("use time:通讯录：常用联系人页面渲染=====》开始"));
    // The restart comes before the request body is built, because the body takes its page number
    // from the pager.
    if (!nextPage) {
        clearRows();
        m_pager.restart();
    }
    const QString url = ServiceAddress::current()
                            .path(ServicePaths::contactPrivate)
                            .segment(SignedInUser::frequentGroupId())
                            .path(QStringLiteral("/user/list"))
                            .toString();
    // With no usable address nothing is sent, and the pager is not told to begin a request that
    // would never be answered.
    if (url.isEmpty())
        return;
    // The pager marks the options before they are handed to the post. They come back with the
    // answer, where isCurrent uses them to recognise a page requested before a reload.
    QVariantMap* options = RequestOptions().release();
    m_pager.begin(*options);
    m_request->post(url, QJsonObject{{QStringLiteral("page"), m_pager.page()}, {QStringLiteral("pageSize"), m_pager.pageSize()}}, kAddrBookCommonList, options);
    APP_LOG(LOG_INFO, QStringLiteral("use time:查询个人通讯录成员列表请求=====》开始"));
}

void AddrBookCommon::scrollChanged(int value)
{
    const int maximum = ui->listWidget->verticalScrollBar()->maximum();
    // The next page is requested only when the bar reaches its very end; other positions are just
    // logged.
    if (value == maximum && m_pager.canLoadMore()) {
        loadNextPage();
        return;
    }
    APP_LOG(LOG_DEBUG, QStringLiteral("value = %1 max value=%2, page current=%3, total=%4").arg(value).arg(maximum).arg(m_pager.page() - 1).arg(m_pager.total()));
}

void AddrBookCommon::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options)
{
    m_answers.dispatch(code, body, tag, options);
}

void AddrBookCommon::showListPage(const HttpAnswer& answer)
{
    APP_LOG(LOG_INFO, QStringLiteral("use time:查询个人通讯录成员列表请求=====》完成"));
    readPage(answer.json());
    LogReport::instance()->addCollectTraceId(answer.traceId());
    LogReport::instance()->reportUserCollect(kAddrBookCommonLoadEvent);
    APP_LOG(LOG_INFO, QStringLiteral("use time:通讯录：常用联系人页面渲染=====》完成"));
}

// Runs only after the service confirmed the deletion. A failed one is logged and leaves the
// selection and edit mode as they were, so the user can try again.
void AddrBookCommon::contactsDeleted()
{
    qvmSDKLog::write(QStringLiteral("[TOP_CONTACTS][AddrBookCommon][handleHttpResponse]常用联系人删除成功"));
    m_selected.clear();
    ui->checkBox->setState(CheckBox::Unchecked, false);
    showCount();
    // The edit handler toggles, so it may only be called while edit mode is on. If resetView ended
    // the mode while the request was out, an unchecked call would switch it back on.
    if (m_editMode)
        on_pushButton_edit_clicked();
    requestContacts(false);
}

void AddrBookCommon::contactAdded()
{
    qvmSDKLog::write(QStringLiteral("[TOP_CONTACTS][AddrBookCommon][handleHttpResponse]常用联系人添加成功"));
    Utils::showToast(translateText(QStringLiteral("添加成功")), DialogHost::window());
    requestContacts(false);
}

void AddrBookCommon::readPage(const QJsonObject& answer)
{
    const int page = answer.value(QStringLiteral("page")).toInt();
    const QJsonArray results = answer.value(QStringLiteral("results")).toArray();
    // The service's page size, row count and total go to the pager before the rows are built. The
    // count is that of the raw answer, so rows skipped below as duplicates still count as
    // delivered.
    m_pager.setPageSize(answer.value(QStringLiteral("pageSize")).toInt());
    m_pager.accept(page, results.size(), answer.value(QStringLiteral("total")).toInt());
    // The first page replaces the list, later ones extend it.
    if (page == 1)
        clearRows();
    if (!results.isEmpty()) {
        ui->stackedWidget->setCurrentIndex(0);
        ui->pushButton_edit->setEnabled(true);
        QList<EnterpriseContactBean> fresh;
        for (const QJsonValue& v : results) {
            // Suppose a contact is inserted at the front after page one was read: the last row of
            // page one then comes again as the first of page two, and its memberId is already in
            // m_rows.
            EnterpriseContactBean contact(v.toObject());
            // A row listed already (pages shifted on the service between two requests).
            if (m_rows.contains(contact.memberId))
                continue;
            contact.groupName = translateText(QStringLiteral("常用联系人"));
            fresh << contact;
        }
        addRows(fresh);
        // Rows just loaded can be unticked while "select all" is still set. With 20 of 20 selected
        // and 20 more arriving, 20 is less than 40 and the box is cleared; the selection itself
        // stays.
        if (m_selected.size() < ui->listWidget->count())
            ui->checkBox->setState(CheckBox::Unchecked, false);
    } else if (ui->listWidget->count() == 0) {
        // An empty answer shows the empty view only if nothing is listed; an empty later page
        // leaves the earlier rows in place.
        showEmpty();
        ui->pushButton_edit->setEnabled(false);
    }
}

void AddrBookCommon::addRows(const QList<EnterpriseContactBean>& contacts)
{
    // The blank items are appended first and then filled from `first` on: with 20 rows listed and
    // 5 new ones, the loop fills items 20 to 24.
    const int first = AddrBookTools::appendBlankRows(ui->listWidget, contacts.size());
    for (int i = 0; i < contacts.size(); ++i) {
        const EnterpriseContactBean& contact = contacts.at(i);
        const QString key = contact.memberId;
        QListWidgetItem* item = ui->listWidget->item(first + i);
        item->setSizeHint(QSize(600, 55));
        auto* row = new ItemContact(ui->listWidget);
        // The row reports its own box to onRowChecked, and the page's "select all" reaches the row
        // through currentPageAllCheck. Qt drops both connections when the row is destroyed, so
        // clearRows has nothing to disconnect.
        connect(row, &ItemContact::checkBoxSelectSignal, this, &AddrBookCommon::onRowChecked);
        connect(this, &AddrBookCommon::currentPageAllCheck, row, &ItemContact::checkBoxChecked);
        row->setCheckBoxVisible(m_editMode);
        row->setObjectName(QStringLiteral("item_%1").arg(key));
        row->setContact(key, contact);
        // A row created during edit mode has to catch up. Its tick is restored from m_selected,
        // which a reload does not clear; the locked state for a contact without a userId is set
        // last so that it wins over the tick.
        if (m_editMode) {
            if (m_selected.contains(key))
                row->checkBoxChecked(true);
            if (contact.userId.isEmpty())
                row->setCheckState(CheckBox::UncheckedDisabled);
        }
        ui->listWidget->setItemWidget(item, row);
        m_rows.insert(key, row);
    }
}

void AddrBookCommon::on_listWidget_itemClicked(QListWidgetItem* item)
{
    addrBookCommonHideFloatWidgets();
    auto* row = qobject_cast<ItemContact*>(ui->listWidget->itemWidget(item));
    if (!row)
        return;
    // In edit mode a click anywhere on the row works its box, and no card is opened.
    if (m_editMode) {
        row->toggleCheck();
        return;
    }
    const EnterpriseContactBean contact = row->contact();
    // Only a contact with isInvite set gets the card; for others the highlight is removed and a
    // message is shown.
    if (!contact.isInvite) {
        ui->listWidget->clearSelection();
        Utils::showToast(translateText(QStringLiteral("您的权限不足")), DialogHost::window());
        return;
    }
    m_card->setContact(contact);
    m_cardPlace->place();
    m_card->raise();
    m_card->show();
}

void AddrBookCommon::on_listWidget_clickNoDataItem() { addrBookCommonHideFloatWidgets(); }

void AddrBookCommon::groudPathBtnClickSlot(QString key) { Q_UNUSED(key); }

// Toggles edit mode, both for the button and for contactsDeleted. The selection is emptied in
// either direction, so ticks never carry over from one edit session to the next. The slot is
// connected by its name in setupUi, so renaming it would cut the button off.
void AddrBookCommon::on_pushButton_edit_clicked(bool checked)
{
    Q_UNUSED(checked);
    APP_LOG(LOG_INFO, QStringLiteral("edit contact."));
    m_editMode = !m_editMode;
    m_selected.clear();
    showCount();
    ui->pushButton_edit->setText(translateText(m_editMode ? QStringLiteral("完成") : QStringLiteral("删除")));
    ui->pushButton_leftMargin->setVisible(m_editMode);
    ui->buttom_widget->setVisible(m_editMode);
    if (!m_editMode) {
        emit currentPageAllCheck(false);
        ui->checkBox->setState(CheckBox::Unchecked, false);
    }
    for (ItemContact* row : qAsConst(m_rows)) {
        if (row)
            row->setCheckBoxVisible(m_editMode);
    }
    ui->pushButton_add->setEnabled(!m_editMode);
    updateDeleteButton();
}

void AddrBookCommon::onRowChecked(const QString& key, bool checked)
{
    if (checked) {
        m_selected.add(key);
        // Compared with the rows loaded so far, not the service's total: with 20 of 50 contacts
        // loaded, ticking the twentieth sets "select all".
        if (m_selected.size() == ui->listWidget->count())
            ui->checkBox->setState(CheckBox::Checked, false);
    } else {
        ui->checkBox->setState(CheckBox::Unchecked, false);
        m_selected.remove(key);
    }
    showCount();
    updateDeleteButton();
}

void AddrBookCommon::checkboxAllSlot(bool checked)
{
    // The signal updates the boxes, while m_selected is filled from m_rows directly and so does
    // not rely on the rows reporting back. Pages loaded later are not included.
    emit currentPageAllCheck(checked);
    if (checked) {
        // Rows whose box is locked are selected too.
        for (auto it = m_rows.constBegin(); it != m_rows.constEnd(); ++it)
            m_selected.add(it.key());
    } else {
        m_selected.clear();
    }
    showCount();
    updateDeleteButton();
}

void AddrBookCommon::showCount()
{
    ui->label_5->setText(translateText(QStringLiteral("已选择: %1")).arg(m_selected.size()));
}

void AddrBookCommon::updateDeleteButton() { ui->btn_delete->setEnabled(!m_selected.isEmpty()); }

void AddrBookCommon::on_btn_delete_clicked()
{
    if (m_selected.isEmpty())
        return;
    // The prompt can outlive the page, hence the guard. The ids are not captured:
    // deleteContactsSlot reads the selection as it is when the user answers.
    QPointer<AddrBookCommon> guard(this);
    TipsWidgetSingle::instance()->showTipsWithCallback(
        QString(), translateText(QStringLiteral("您确定要移除该联系人吗?")), translateText(QStringLiteral("取消")), translateText(QStringLiteral("确定")),
        [guard](int button) {
            if (guard)
                guard->deleteContactsSlot(button);
        },
        DialogHost::window(), true, false);
}

void AddrBookCommon::deleteContactsSlot(int button)
{
    qvmSDKLog::write(QStringLiteral("[TOP_CONTACTS][AddrBookCommon][deleteContactsSlot]执行联系人删除"));
    // The selection is tested again because a reset may have emptied it while the prompt was open.
    // The ids sent are the member ids that also serve as keys of m_rows.
    if (button != 1 || m_selected.isEmpty())
        return;
    m_request->post(ServiceAddress::api(ServicePaths::contactPrivateDelete),
                    QJsonObject{{QStringLiteral("ids"), QJsonArray::fromStringList(m_selected.keys())}}, kDelete, false);
}

void AddrBookCommon::on_pushButton_add_clicked()
{
    // The picker is reset before it receives the listed contacts, so that a former choice does not
    // mix with them. They are its starting selection, taken from the rows loaded so far.
    m_picker->resetData(true);
    QList<CMember> start;
    for (ItemContact* row : qAsConst(m_rows)) {
        if (!row)
            continue;
        const EnterpriseContactBean c = row->contact();
        CMember m;
        m.userName = c.userName;
        m.mobile = c.mobile;
        m.userId = c.userId;
        start << m;
    }
    m_picker->setSelectedMembers(start, {});
    m_picker->setMode(0);
    m_pickerPlace->place();
    m_picker->raise();
    m_picker->show();
    qvmSDKLog::write(QStringLiteral("[TOP_CONTACTS][AddrBookCommon][on_pushButton_add_clicked]常用联系人点击添加按钮"));
}

void AddrBookCommon::selectMemberSlot(QList<CMember> members)
{
    // The picker hands back only those it did not start with: the listed rows stay out.
    QJsonArray added;
    for (const CMember& m : qAsConst(members)) {
        added.append(QJsonObject{{QStringLiteral("mobile"), m.mobile},
                                 {QStringLiteral("email"), QString()},
                                 {QStringLiteral("name"), m.userName},
                                 {QStringLiteral("groupId"), SignedInUser::frequentGroupId()}});
    }
    // Confirming without a new contact sends nothing. Otherwise contactAdded reloads the list
    // after success, so the new rows come from the service and not from `members`.
    if (added.isEmpty())
        return;
    m_request->post(ServiceAddress::api(ServicePaths::contactPrivateAdd),
                    QJsonObject{{QStringLiteral("privateGroupUserAddList"), added}}, kAdd, false);
}

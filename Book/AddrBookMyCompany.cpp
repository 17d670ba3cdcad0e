/*
 * Turns two service answers per directory level into one list and, in department mode, lets the
 * user tick colleagues and start a meeting with them. openLevel() resets the level and posts the
 * requests; their answers return through handleHttpResponse(), are routed by tag and wait in
 * m_pair until storeHalf() completes it and joinAnswers() fills the list. Later member pages skip
 * the pair and are appended directly. The list items and m_selectedContacts hold the state, and
 * row widgets only display it. setDepartmentMode() has to come before a load, since box locks and
 * the invite button are worked out from the mode as answers arrive.
 */
#include "Book/AddrBookMyCompany.h"

#include "Book/AddrBookTools.h"
#include "Book/ContactCall.h"
#include "Book/DetailContact1.h"
#include "Book/DirBottons.h"
#include "Book/DirButton.h"
#include "Book/ItemContact.h"
#include "Book/ItemGroup.h"
#include "Book/SignedInUser.h"
#include "DataCenter.h"
#include "Model/LoginInfoBean.h"
#include "QsLog/Logger.h"
#include "QsLog/qvmSDKLog.h"
#include "Services/JoinMeetingDlgHandler.h"
#include "Services/ShellServices.h"
#include "Tools/list/DayListItem.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/RequestOptions.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/net/ServicePaths.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/ArrowLabel.h"
#include "Tools/widgets/CheckBox.h"
#include "Tools/widgets/DialogHost.h"
#include "Tools/widgets/SidePanel.h"
#include "Tools/widgets/TipsWidgetSingle.h"
#include "translation/translateText.h"

#include "ui_AddrBookMyCompany.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QPointer>
#include <QScrollBar>

#include <algorithm>

namespace {
// From the name column title's left edge to the rows' numbers.
constexpr int kAddrBookMyCompanyNameColumn = 276;
const QString kAddrBookMyCompanyDepartments = QStringLiteral("DEPARTMENTS");
const QString kAddrBookMyCompanyMembers = QStringLiteral("MEMBERS");
// Id of the enterprise's top level. It is compared as text, so requestMembers() and
// scrollChanged() recognise the top by exactly this string.
const QString kAddrBookMyCompanyTop = QStringLiteral("0");
const QString kDepartmentKind = QStringLiteral("department");
const QString kContactKind = QStringLiteral("contact");
const QString kAddrBookMyCompanyEnterprise = QStringLiteral("ENTERPRISE");
constexpr int kAddrBookMyCompanyCardWidth = 375;
// Shared by the items' size hints and the member widgets' fixed height, so a row widget fits the
// space its item reserves.
constexpr int kAddrBookMyCompanyRowHeight = 54;

void addrBookMyCompanyHideFloatWidgets()
{
    if (ShellServices* shell = ShellServices::current())
        shell->hideFloatWidgets();
}

bool inMeeting() { return DataCenter::instance()->isInMeeting(); }
} // namespace

// Builds the page without loading anything. The row maker, the answer routes and the member card
// are set up before resetView(), which already clears the list and hides the card.
AddrBookMyCompany::AddrBookMyCompany(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::AddrBookMyCompanyClass>())
{
    ui->setupUi(this);
    ui->listWidget->setFocusPolicy(Qt::NoFocus);
    ui->listWidget->setRowMaker([this](QListWidgetItem* item) { return makeRow(item); });
    m_request = new HttpRequrest(this);
    // Successes and failures enter through the same slot; the routes set up by routeAnswers() tell
    // them apart.
    connect(m_request, &HttpRequrest::response, this, &AddrBookMyCompany::handleHttpResponse, Qt::UniqueConnection);
    connect(m_request, &HttpRequrest::requestFail, this, &AddrBookMyCompany::handleHttpResponse, Qt::UniqueConnection);
    routeAnswers();
    connect(ui->listWidget->verticalScrollBar(), &QScrollBar::valueChanged, this, &AddrBookMyCompany::scrollChanged);
    connect(ui->company_name, &DirBottons::buttonClickSignal, this, [this](const QString& key) { departmentBtnClick(key); });
    connect(ui->checkBox_all, &CheckBox::checkedSignal, this, &AddrBookMyCompany::on_checkBox_all_stateChanged);
    connect(DataCenter::instance(), &DataCenter::enterMeetingBtnEnable, this, &AddrBookMyCompany::enterMeetingBtnEnableSlot);
    ui->company_name->m_fontSize = 14;
    ui->company_name->setBarWidth(623);

    m_memberCard = new DetailContact1(this);
    m_cardPlace = new SidePanel(m_memberCard, this, kAddrBookMyCompanyCardWidth);
    m_cardPlace->useHostHeight();
    ui->pushButton_invite->hide();
    resetView();
    ui->label_buddle->setTipText(translateText(QStringLiteral("一键发会时仅支持邀请200人，入会后可继续添加与会人")), 230, 90,
                                 QStringLiteral(":/res/main/addrBook/tips_department.png"), 3);
    ui->verticalLayout_widget_cancel->hide();
    ui->widget_bottom->hide();
    ui->pushButton_leftMargin->hide();
    ui->label->setText(translateText(QStringLiteral("我的公司")));
    ui->pushButton_invite->setText(translateText(QStringLiteral("一键发会")));
    ui->pushButton_cancel->setText(translateText(QStringLiteral("取消")));
    // 50 px holds "取消"; a longer translation widens the button rather than losing letters.
    const int cancelWidth = qMax(50, ui->pushButton_cancel->sizeHint().width());
    // Equal minimum and maximum fix the width: a hint of 38 gives 50, a hint of 72 gives 72.
    ui->pushButton_cancel->setMinimumWidth(cancelWidth);
    ui->pushButton_cancel->setMaximumWidth(cancelWidth);
    ui->label_3->setText(translateText(QStringLiteral("用户名称")));
    ui->label_4->setText(translateText(QStringLiteral("用户号码")));
    // The number column's title starts over the rows' numbers whatever the length of the name column's
    // title: that title and the gap after it take the rows' name column together.
    ui->label_3->ensurePolished();
    // A title 56 px wide leaves a gap of 220, since 56 + 220 = 276. A title wider than 276 gets no
    // gap, and the number title then starts further right than the rows' numbers.
    const int nameGap = std::max(0, kAddrBookMyCompanyNameColumn - ui->label_3->sizeHint().width());
    ui->horizontalSpacer_columns->changeSize(nameGap, 20, QSizePolicy::Fixed, QSizePolicy::Minimum);
    // A spacer resized after it joined a layout takes effect only once that layout is invalidated.
    ui->horizontalLayout_columns->invalidate();
    ui->label_5->setText(translateText(QStringLiteral("暂无人员信息")));
    ui->pushButton_submit->setText(translateText(QStringLiteral("确定")));
    ui->checkBox_all->setText(translateText(QStringLiteral("全选")));
    updateSelectedCount();
}

// Defined here because the unique_ptr needs the complete Ui class to delete it, and the header
// only declares that class.
AddrBookMyCompany::~AddrBookMyCompany() = default;

void AddrBookMyCompany::routeAnswers()
{
    // An answer for a level the user has left is dropped. A failed half still completes the pair: it
    // reads as empty. Failures the request layer told (a transfer failure, 401 to 404) are not logged again.
    const auto levelIsCurrent = [this](const QVariantMap& options) { return m_pager.isCurrent(options); };
    // The tag given to post() selects the route, so each request must use the same constant as its
    // route here.
    m_answers.on(kAddrBookMyCompanyDepartments, this, &AddrBookMyCompany::departmentsAnswered)
        .currentWhen(levelIsCurrent)
        .logsUntoldFailure()
        .onFailure([this](const HttpAnswer&) {
            APP_LOG(LOG_INFO, QStringLiteral("use time:app查询部门列表请求=====》失败"));
            storeHalf(AnswerPair::kDepartments, QJsonDocument());
        });
    m_answers.on(kAddrBookMyCompanyMembers, this, &AddrBookMyCompany::membersAnswered)
        .currentWhen(levelIsCurrent)
        .logsUntoldFailure()
        .onFailure([this](const HttpAnswer&) {
            APP_LOG(LOG_INFO, QStringLiteral("use time:查询成员列表请求=====》失败"));
            // The page asked stays the next one.
            m_pager.fail();
            storeHalf(AnswerPair::kMembers, QJsonDocument());
        });
}

QListWidget* AddrBookMyCompany::listWidget() const { return ui->listWidget; }

// Walks the items, so the cost grows with the rows listed. The kind is compared too, because a
// department may carry the same id as a member.
ItemContact* AddrBookMyCompany::memberRow(const QString& userId) const
{
    for (int i = 0; i < ui->listWidget->count(); ++i) {
        QListWidgetItem* item = ui->listWidget->item(i);
        if (item->data(KindRole).toString() == kContactKind && item->data(IdRole).toString() == userId)
            return qobject_cast<ItemContact*>(ui->listWidget->itemWidget(item));
    }
    return nullptr;
}

// Builds the widget from the item's roles alone, as the row may be made long after its answer was
// read. Nothing the user changes may live only in the widget.
QWidget* AddrBookMyCompany::makeRow(QListWidgetItem* item)
{
    const QString id = item->data(IdRole).toString();
    if (item->data(KindRole).toString() == kDepartmentKind) {
        const QString name = item->data(NameRole).toString();
        auto* row = new ItemGroup(ui->listWidget->viewport());
        row->setIcon(QStringLiteral(":/res/main/addrBook/department.png"));
        row->setText(name);
        // The two-argument arg() fills both places in one pass, so a department name that itself
        // contains "%1" is left as it is.
        row->setObjectName(QStringLiteral("department$$$%1$$$%2").arg(id, name));
        return row;
    }
    const EnterpriseContactBean contact = item->data(ContactRole).value<EnterpriseContactBean>();
    auto* row = new ItemContact(ui->listWidget->viewport());
    row->setFixedHeight(kAddrBookMyCompanyRowHeight);
    row->setContact(contact.userId, contact);
    row->setObjectName(QStringLiteral("contact$$$%1$$$%2").arg(contact.userId, contact.isInvite ? QStringLiteral("true") : QStringLiteral("false")));
    // Applied before the signal is connected, so setting the initial state cannot reach
    // memberChecked().
    showState(item, row);
    if (m_departmentMode)
        connect(row, &ItemContact::checkBoxSelectSignal, this, [this, contact](const QString&, bool checked) { memberChecked(contact, checked); });
    return row;
}

// Works out the lock once, when appendMembers() creates the item. The order of the tests matters:
// the user's own row is locked ticked only if it passes the invitation tests, otherwise it is
// locked unticked like any other row that fails them.
int AddrBookMyCompany::lockedState(const EnterpriseContactBean& contact) const
{
    if (!m_departmentMode)
        return CheckBox::Unchecked;
    if (!contact.isInvite || !AddrBookTools::hasMeetingBusinessType(contact.businessTypes) || contact.corpId.isEmpty())
        return CheckBox::UncheckedDisabled;
    // The user joins the meeting anyway through startMeeting(), so the own row shows ticked and
    // cannot be changed. It is not part of m_selectedContacts and does not count towards the
    // limit.
    if (isSelf(contact))
        return CheckBox::CheckedDisabled;
    return CheckBox::Unchecked;
}

// A lock wins over the selection. For a free box the answer comes from m_selectedContacts, never
// from the widget, which is what lets a refused tick be undone by a simple refresh.
int AddrBookMyCompany::shownState(const QListWidgetItem* item) const
{
    const int locked = item->data(LockRole).toInt();
    if (locked == CheckBox::UncheckedDisabled || locked == CheckBox::CheckedDisabled)
        return locked;
    // Out of selection the boxes are hidden and unticked; the selection stays until the next "一键发会".
    return m_selecting && m_selectedContacts.contains(item->data(IdRole).toString()) ? CheckBox::Checked : CheckBox::Unchecked;
}

void AddrBookMyCompany::showState(const QListWidgetItem* item, ItemContact* row) const
{
    row->setCheckBoxVisible(m_selecting);
    row->setCheckState(shownState(item));
}

// Call this after changing m_selecting or m_selectedContacts, since the widgets do not follow them
// on their own. The cast passes over department rows, which have no box.
void AddrBookMyCompany::refreshRows()
{
    ui->listWidget->updateRowWidgets([this](QListWidgetItem* item, QWidget* widget) {
        if (auto* row = qobject_cast<ItemContact*>(widget))
            showState(item, row);
    });
}

void AddrBookMyCompany::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_cardPlace->place();
}

// Returns the page to its state before any load and asks the service for nothing; loadCompany() or
// loadDepartment() has to follow to fill it. The breadcrumb is cleared here and not in those
// loads.
void AddrBookMyCompany::resetView()
{
    m_currentDepartmentId = kAddrBookMyCompanyTop;
    m_pager.restart();
    m_pair.clear();
    ui->listWidget->clear();
    ui->stackedWidget->setCurrentIndex(1);
    ui->company_name->clear();
    ui->widget_4->hide();
    ui->line_2->hide();
    m_selectedContacts.clear();
    m_memberCard->hide();
    ui->pushButton_invite->hide();
    ui->verticalLayout_widget_cancel->hide();
    ui->widget_bottom->hide();
    ui->pushButton_leftMargin->hide();
    m_selecting = false;
}

// Must run before the level's requests are posted: they read m_currentDepartmentId for their path
// and are marked by the restarted pager. The selection is left alone.
void AddrBookMyCompany::beginNavigation(const QString& departmentId)
{
    m_currentDepartmentId = departmentId;
    m_pager.restart();
    // Set again for each level, so that appendMembers() decides once per level whether the invite
    // button shows.
    m_firstMemberPage = true;
    ui->listWidget->clear();
    ui->listWidget->scrollToTop();
    ui->stackedWidget->setCurrentIndex(1);
    // The top of the enterprise has departments only: its member half counts as there.
    m_pair.await(departmentId != kAddrBookMyCompanyTop);
    // The list is empty at this point, so this unticks and disables select-all until a page brings
    // someone who can be ticked.
    updateSelectionControls();
}

// Starts at the enterprise's top, where only departments are requested. Without a signed-in record
// the level still opens, with an empty crumb.
void AddrBookMyCompany::loadCompany()
{
    APP_LOG(LOG_INFO, QStringLiteral("use time:通讯录：我的公司页面渲染=====》开始"));
    ui->pushButton_invite->hide();
    ui->widget_bottom->hide();
    ui->pushButton_leftMargin->hide();
    const LoginInfoBean* user = SignedInUser::record();
    openLevel(kAddrBookMyCompanyTop, user ? user->enterpriseName : QString());
}

// Starts at the user's own department with an empty selection. It does not switch the mode itself:
// without setDepartmentMode(true) beforehand the members arrive with no locks and the invite
// button stays hidden.
void AddrBookMyCompany::loadDepartment()
{
    ui->label->setText(translateText(QStringLiteral("我的部门")));
    ui->pushButton_invite->hide();
    ui->pushButton_invite->setEnabled(true);
    ui->widget_bottom->hide();
    ui->pushButton_leftMargin->hide();
    ui->checkBox_all->setState(CheckBox::Unchecked, false);
    // Cleared before updateSelectedCount(), which reads the size for the label.
    m_selectedContacts.clear();
    updateSelectedCount();
    ui->widget_4->show();
    ui->line_2->show();
    APP_LOG(LOG_INFO, QStringLiteral("use time:通讯录：我的部门页面渲染=====》开始"));
    const LoginInfoBean* user = SignedInUser::record();
    openLevel(user ? user->departmentId : QString(), user ? user->departmentName : QString());
}

// For steps down and for first loads. The crumb's key is the department id, which comes back
// through departmentBtnClick() when the crumb is clicked.
void AddrBookMyCompany::openLevel(const QString& departmentId, const QString& crumbText)
{
    auto* crumb = new DirButton();
    crumb->setText(crumbText);
    crumb->setKey(departmentId);
    ui->company_name->updateButtons(crumb);
    openLevel(departmentId);
}

// Also serves a click on an existing crumb, where no new crumb is wanted. At the top
// requestMembers() returns at once and the departments alone complete the pair.
void AddrBookMyCompany::openLevel(const QString& departmentId)
{
    beginNavigation(departmentId);
    requestDepartments();
    requestMembers();
}

void AddrBookMyCompany::requestDepartments()
{
    // Hidden until joinAnswers() knows whether the level has sub-departments; they show only when
    // it has none.
    ui->widget_4->hide();
    ui->line_2->hide();
    // The id from the service goes into the path as one segment.
    const QString url =
        ServiceAddress::current().path(ServicePaths::contactDepartment).segment(m_currentDepartmentId).path(QStringLiteral("/list")).toString();
    if (url.isEmpty())
        return;
    // Failures the request layer tells itself still come back: the pair must not wait for ever.
    QVariantMap* options = RequestOptions().failuresToOwner().release();
    // Marks the request with the current load. The options come back with the answer, and
    // isCurrent() compares that mark once the user may have moved on.
    m_pager.stampLoad(*options);
    m_request->post(url, QJsonObject{}, kAddrBookMyCompanyDepartments, options);
    APP_LOG(LOG_INFO, QStringLiteral("use time:app查询部门列表请求=====》开始"));
}

// Asks for whichever page the pager holds next, so the first page and those fetched on scrolling
// take the same path. Each begin() is closed by accept() on an answer or by fail() on a failure.
void AddrBookMyCompany::requestMembers()
{
    if (m_currentDepartmentId == kAddrBookMyCompanyTop)
        return;
    const QString url = ServiceAddress::current()
                            .path(ServicePaths::contactCompanyUser)
                            .segment(m_currentDepartmentId)
                            .path(QStringLiteral("/list"))
                            .toString();
    if (url.isEmpty())
        return;
    QVariantMap* options = RequestOptions().failuresToOwner().release();
    m_pager.begin(*options);
    m_request->post(url, QJsonObject{{QStringLiteral("page"), m_pager.page()}, {QStringLiteral("pageSize"), m_pager.pageSize()}}, kAddrBookMyCompanyMembers, options);
    APP_LOG(LOG_INFO, QStringLiteral("use time:查询成员列表请求=====》开始"));
}

void AddrBookMyCompany::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options)
{
    m_answers.dispatch(code, body, tag, options);
}

void AddrBookMyCompany::departmentsAnswered(const HttpAnswer& answer)
{
    qvmSDKLog::write(QStringLiteral("[ENTERPRISE][AddrBookMyCompany][handleHttpResponse]app查询部门列表请求完成"));
    APP_LOG(LOG_INFO, QStringLiteral("use time:app查询部门列表请求=====》完成"));
    // The array is wrapped in a document because the pair keeps both halves in that form;
    // takeDepartments() reads the ids and names back out.
    storeHalf(AnswerPair::kDepartments, QJsonDocument(answer.dataArray()));
    APP_LOG(LOG_INFO, m_departmentMode ? QStringLiteral("use time:通讯录：我的部门页面渲染=====》完成") : QStringLiteral("use time:通讯录：我的公司页面渲染=====》完成"));
}

void AddrBookMyCompany::membersAnswered(const HttpAnswer& answer)
{
    qvmSDKLog::write(QStringLiteral("[ENTERPRISE][AddrBookMyCompany][handleHttpResponse]查询成员列表请求完成"));
    APP_LOG(LOG_INFO, QStringLiteral("use time:查询成员列表请求=====》完成"));
    // While the pair is awaited this is the level's first page, which has to wait for the
    // departments so that they can be placed above it. Later pages go straight to the end of the
    // list.
    if (m_pair.awaiting()) {
        storeHalf(AnswerPair::kMembers, QJsonDocument(answer.json()));
    } else {
        appendMembers(QJsonDocument(answer.json()));
        if (ui->listWidget->count() > 0)
            ui->stackedWidget->setCurrentIndex(0);
    }
    APP_LOG(LOG_INFO, m_departmentMode ? QStringLiteral("use time:通讯录：我的部门页面渲染=====》完成") : QStringLiteral("use time:通讯录：我的公司页面渲染=====》完成"));
}

// Whichever half arrives second triggers the join. If the members come first, store() returns
// false and nothing is shown; the departments then complete the pair and both appear together.
void AddrBookMyCompany::storeHalf(const QString& key, const QJsonDocument& doc)
{
    if (m_pair.store(key, doc))
        joinAnswers();
}

// Runs on a list that beginNavigation() has emptied, so a department's index is also its row. A
// failed member half arrives as an empty document and leaves just the departments.
void AddrBookMyCompany::joinAnswers()
{
    const QList<AnswerPair::Department> departments = m_pair.takeDepartments();
    const QJsonDocument members = m_pair.take(AnswerPair::kMembers);
    ui->widget_4->setVisible(departments.isEmpty());
    ui->line_2->setVisible(departments.isEmpty());
    // Sub-departments first, whichever half came first.
    for (int i = 0; i < departments.size(); ++i)
        addDepartmentRow(i, departments.at(i).id, departments.at(i).name);
    appendMembers(members);
    ui->stackedWidget->setCurrentIndex(ui->listWidget->count() > 0 ? 0 : 1);
}

// Adds one page of members below what is listed, for the first page as well as later ones. The
// first page must come after the department rows, because the invite button's test counts the rows
// already there.
void AddrBookMyCompany::appendMembers(const QJsonDocument& answer)
{
    const QJsonObject page = answer.object();
    const QJsonArray results = page.value(QStringLiteral("results")).toArray();
    // An empty object is a failed half or the top level's missing one. It is kept from the pager,
    // as accepting it would report page 0 of 0 members.
    if (!page.isEmpty())
        m_pager.accept(page.value(QStringLiteral("page")).toInt(), results.size(), page.value(QStringLiteral("total")).toInt());
    // The level's first page decides "一键发会"; later pages leave it as it is.
    if (m_departmentMode && m_firstMemberPage) {
        m_firstMemberPage = false;
        // The department rows are already in the list here, so a level with sub-departments never
        // offers the button: 3 departments and 20 members give a count of 3 and hide it, while 20
        // members alone give 0 and show it.
        const bool show = !results.isEmpty() && !m_selecting && ui->listWidget->count() == 0;
        ui->pushButton_invite->setVisible(show);
        if (show)
            ui->pushButton_invite->setEnabled(!inMeeting());
    }
    // An empty page changes nothing when rows are listed; the empty view appears only if the level
    // has no departments either.
    if (results.isEmpty()) {
        if (ui->listWidget->count() == 0)
            ui->stackedWidget->setCurrentIndex(1);
        return;
    }
    // The new rows are not in the selection, so a tick on select-all would no longer be true of
    // the whole level.
    ui->checkBox_all->setState(CheckBox::Unchecked, false);
    ui->stackedWidget->setCurrentIndex(0);
    // Items only, filled before they join the list: the list makes widgets for the rows in view, so a
    // page costs the same however many rows the level lists already.
    for (const QJsonValue& value : results) {
        EnterpriseContactBean contact(value.toObject());
        RowTexts& texts = ui->listWidget->rowTexts();
        // Sharing works on the contact's own fields, so it has to come before ContactRole takes
        // its copy of the contact.
        texts.share(contact.businessTypes);
        for (QString* text : {&contact.orgGroupId, &contact.departmentId, &contact.departmentName, &contact.enterpriseId,
                              &contact.enterpriseName, &contact.position, &contact.groupName, &contact.groupId,
                              &contact.deviceType, &contact.corpId})
            texts.share(*text);
        auto* item = new DayListItem();
        item->setSizeHint(QSize(600, kAddrBookMyCompanyRowHeight));
        item->setData(KindRole, kContactKind);
        item->setData(IdRole, contact.userId);
        item->setData(NameRole, contact.isInvite);
        item->setData(LockRole, lockedState(contact));
        item->setData(ContactRole, QVariant::fromValue(contact));
        // The list owns the item from here on. Its roles are filled first because a row widget may
        // be made from them as soon as it is in the list.
        ui->listWidget->addItem(item);
    }
    // Enables select-all if this page brought the level's first member who can be ticked.
    updateSelectionControls();
}

// Both the id and the number must match the signed-in record. With no record, nobody counts as the
// user.
bool AddrBookMyCompany::isSelf(const EnterpriseContactBean& contact) const
{
    const LoginInfoBean* user = SignedInUser::record();
    return user && contact.userId == user->userId && contact.mobile == user->account;
}

void AddrBookMyCompany::addDepartmentRow(int at, const QString& id, const QString& name)
{
    auto* item = new DayListItem();
    item->setSizeHint(QSize(600, kAddrBookMyCompanyRowHeight));
    // Kind, id and name stay in the item: a name may hold anything, the separator of the object name too.
    item->setData(KindRole, kDepartmentKind);
    item->setData(IdRole, id);
    item->setData(NameRole, name);
    ui->listWidget->insertItem(at, item);
}

// Asks for the next page once the bar stands exactly at its end. An empty list has its bar at 0 of
// 0, which would look like the end too, so the count is checked; while the pair is awaited the
// first page is still on its way.
void AddrBookMyCompany::scrollChanged(int value)
{
    if (value != ui->listWidget->verticalScrollBar()->maximum() || ui->listWidget->count() == 0 || m_pair.awaiting())
        return;
    // One page out at a time, and nothing once the level's members are all listed.
    if (m_currentDepartmentId != kAddrBookMyCompanyTop && m_pager.canLoadMore())
        loadNextPage();
}

// A department opens in either mode. A member is ticked while selecting and otherwise opens the
// card, so the permission toast appears only outside selection.
void AddrBookMyCompany::on_listWidget_itemClicked(QListWidgetItem* item)
{
    if (!item)
        return;
    addrBookMyCompanyHideFloatWidgets();
    const QString kind = item->data(KindRole).toString();
    const QString id = item->data(IdRole).toString();
    if (kind == kDepartmentKind) {
        openLevel(id, QStringLiteral(">%1").arg(item->data(NameRole).toString()));
        return;
    }
    if (kind != kContactKind)
        return;
    if (m_selecting) {
        toggleMember(item);
        return;
    }
    // For a member row this role is the invitation flag, whereas for a department it is the name.
    // The kind has to be settled before it is read.
    if (!item->data(NameRole).toBool()) {
        ui->listWidget->clearSelection();
        Utils::showToast(translateText(QStringLiteral("您的权限不足")), DialogHost::window());
        return;
    }
    // A copy, so the enterprise fields overwritten below do not reach the item or a later
    // selection.
    EnterpriseContactBean contact = item->data(ContactRole).value<EnterpriseContactBean>();
    // The card asks the member's details within the user's own enterprise.
    contact.orgGroupId = kAddrBookMyCompanyTop;
    if (const LoginInfoBean* user = SignedInUser::record()) {
        contact.enterpriseId = user->enterpriseId;
        contact.enterpriseName = user->enterpriseName;
    }
    m_memberCard->setEditVisible(false);
    m_cardPlace->place();
    m_memberCard->raise();
    m_memberCard->setContact(contact);
}

// Selection ends before the level changes, because appendMembers() keeps the invite button hidden
// while m_selecting is set.
void AddrBookMyCompany::departmentBtnClick(QString key)
{
    if (m_departmentMode) {
        if (m_selecting)
            on_pushButton_cancel_clicked();
        // Cancelling has just shown the button again. It is hidden until the first page of the new
        // level decides.
        ui->pushButton_invite->hide();
    }
    openLevel(key);
}

void AddrBookMyCompany::on_listWidget_clickNoDataItem() { addrBookMyCompanyHideFloatWidgets(); }

// Starts each selection from nothing, dropping what an earlier cancelled one left in
// m_selectedContacts.
void AddrBookMyCompany::on_pushButton_invite_clicked()
{
    ui->pushButton_invite->hide();
    ui->pushButton_leftMargin->show();
    ui->widget_bottom->show();
    ui->verticalLayout_widget_cancel->show();
    ui->checkBox_all->setState(CheckBox::Unchecked, false);
    m_selectedContacts.clear();
    updateSelectedCount();
    // Set before the refresh, which reads it to decide whether the boxes show.
    m_selecting = true;
    refreshRows();
}

// Leaves selection mode but keeps m_selectedContacts; the boxes show unticked because shownState()
// also asks for m_selecting. It shows the invite button unconditionally, so a caller that does not
// want it must hide it afterwards.
void AddrBookMyCompany::on_pushButton_cancel_clicked()
{
    ui->pushButton_invite->show();
    ui->pushButton_leftMargin->hide();
    ui->widget_bottom->hide();
    ui->verticalLayout_widget_cancel->hide();
    ui->checkBox_all->setState(CheckBox::Unchecked, false);
    m_selecting = false;
    refreshRows();
}

// With 198 chosen one more fits; with 199 the toast appears. The user makes it 200, the number
// named in the tip. Since asking may show a toast, call it only when someone is about to be added.
bool AddrBookMyCompany::isSelectionFull()
{
    if (m_selectedContacts.size() < kMaxSelected)
        return false;
    Utils::showToast(translateText(QStringLiteral("您当前添加的人数已超上限")), DialogHost::window());
    return true;
}

void AddrBookMyCompany::updateSelectedCount()
{
    // The number is filled in after translation, so each translation has to keep the "%1".
    ui->select_count->setText(translateText(QStringLiteral("已选择: %1")).arg(m_selectedContacts.size()));
    updateSelectionControls();
}

// Stricter than a free box: here a match of either the id or the number marks the row as the
// user's. Locks alone would not do, as they are not set outside department mode.
bool AddrBookMyCompany::isSelectable(const QListWidgetItem* item) const
{
    if (item->data(KindRole).toString() != kContactKind)
        return false;
    const EnterpriseContactBean contact = item->data(ContactRole).value<EnterpriseContactBean>();
    const LoginInfoBean* user = SignedInUser::record();
    const bool self = user && (contact.userId == user->userId || contact.mobile == user->account);
    const int locked = item->data(LockRole).toInt();
    return !self && contact.isInvite && locked != CheckBox::UncheckedDisabled && locked != CheckBox::CheckedDisabled;
}

// Call it whenever the rows change. The scan stops at the first row that can be ticked, and reads
// the whole list only when there is none.
void AddrBookMyCompany::updateSelectionControls()
{
    // "全选" is offered only where the level lists someone it can tick: over locked rows alone it would
    // show ticked with nobody chosen.
    bool anySelectable = false;
    for (int i = 0; i < ui->listWidget->count() && !anySelectable; ++i)
        anySelectable = isSelectable(ui->listWidget->item(i));
    const int all = ui->checkBox_all->state();
    const bool allEnabled = all == CheckBox::Unchecked || all == CheckBox::Checked;
    // Acts only when the usable state changes, so a tick the user has set survives a call that
    // finds someone to tick.
    if (anySelectable && !allEnabled) {
        ui->checkBox_all->setCheckEnabled(true);
    } else if (!anySelectable && allEnabled) {
        ui->checkBox_all->setState(CheckBox::Unchecked, false);
        ui->checkBox_all->setCheckEnabled(false);
    }
}

// A click anywhere on the row works like its box. The new state is the opposite of what the
// selection holds, so it does not need the row's widget.
void AddrBookMyCompany::toggleMember(const QListWidgetItem* item)
{
    const int locked = item->data(LockRole).toInt();
    if (locked == CheckBox::UncheckedDisabled || locked == CheckBox::CheckedDisabled)
        return;
    memberChecked(item->data(ContactRole).value<EnterpriseContactBean>(), !m_selectedContacts.contains(item->data(IdRole).toString()));
}

// Both the box and the row click end here. The contact is taken by value because its origin is set
// before it is stored; the map is keyed by userId, so ticking the same person twice keeps one
// entry.
void AddrBookMyCompany::memberChecked(EnterpriseContactBean contact, bool checked)
{
    APP_LOG(LOG_DEBUG, QStringLiteral("member %1 checked %2").arg(contact.userId).arg(checked));
    if (checked) {
        // A refused tick: the row shows unticked again below.
        if (!isSelectionFull()) {
            contact.contactFrom = kAddrBookMyCompanyEnterprise;
            m_selectedContacts.insert(contact.userId, contact);
        }
    } else {
        m_selectedContacts.remove(contact.userId);
        // One member unticked means select-all no longer holds.
        ui->checkBox_all->setState(CheckBox::Unchecked, false);
    }
    updateSelectedCount();
    refreshRows();
}

// Covers every member loaded so far, in view or not, but not pages still to be fetched. Switching
// off removes only members listed here, so others in the selection stay.
void AddrBookMyCompany::on_checkBox_all_stateChanged(bool on)
{
    for (int i = 0; i < ui->listWidget->count(); ++i) {
        const QListWidgetItem* item = ui->listWidget->item(i);
        if (item->data(KindRole).toString() != kContactKind)
            continue;
        // Tested before each member is added. With 250 free members and nobody chosen, the first
        // 199 go in; the 200th brings the toast, unticks select-all and ends the loop, and the 199
        // stay chosen.
        if (on && isSelectionFull()) {
            ui->checkBox_all->setState(CheckBox::Unchecked, false);
            break;
        }
        if (!isSelectable(item))
            continue;
        EnterpriseContactBean contact = item->data(ContactRole).value<EnterpriseContactBean>();
        contact.contactFrom = kAddrBookMyCompanyEnterprise;
        if (on) {
            if (!m_selectedContacts.contains(contact.userId))
                m_selectedContacts.insert(contact.userId, contact);
        } else {
            m_selectedContacts.remove(contact.userId);
        }
    }
    // One update after the loop rather than one per member, since it scans the list for select-all
    // and the refresh goes over the rows again.
    updateSelectedCount();
    refreshRows();
}

// Follows changes of the meeting state while the page is open; appendMembers() sets the button's
// state when it first shows it.
void AddrBookMyCompany::enterMeetingBtnEnableSlot(bool enable)
{
    if (m_departmentMode)
        ui->pushButton_invite->setEnabled(enable);
}

void AddrBookMyCompany::on_pushButton_submit_clicked()
{
    qvmSDKLog::write(QStringLiteral("[CONFERENCE_INVITE][AddrBookMyCompany][on_pushButton_submit_clicked]点击邀请按钮"));
    if (inMeeting()) {
        TipsWidgetSingle::instance()->showTipsWithCallback(QString(), translateText(QStringLiteral("您已经在会议中")), translateText(QStringLiteral("确认")),
                                                           QString(), nullptr, DialogHost::window());
        return;
    }
    // The callback may run after this page is gone. The guard then reads null and nothing is
    // started.
    QPointer<AddrBookMyCompany> guard(this);
    TipsWidgetSingle::instance()->showTipsWithCallback(
        QString(), translateText(QStringLiteral("您是否确认邀请参会人并快速发会？")), translateText(QStringLiteral("取消")),
        translateText(QStringLiteral("确定")),
        [guard](int button) {
            // Button 1 is the confirming one; any other result leaves the selection as it was.
            if (guard && button == 1)
                guard->startMeeting();
        },
        DialogHost::window(), true, false);
}

// Without a signed-in record it returns early and the page stays in selection mode.
void AddrBookMyCompany::startMeeting()
{
    const LoginInfoBean* user = SignedInUser::record();
    if (!user)
        return;
    // The colleagues in ascending userId, the user last; with nobody chosen the user alone.
    JoinMeetingDlgHandler::instance()->createMeetingWithMembers(ContactCall::param(*user, m_selectedContacts.values(), ContactCall::UserPlace::Last));
    // Comes last, after the selection has been read. The map orders ids as text, so "10" comes
    // before "9" in the list passed on above.
    on_pushButton_cancel_clicked();
}

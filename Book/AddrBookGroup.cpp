/*
 * Runs two pages in one stack, the user's groups and the members of the group he opened, with a
 * member card and a contact picker laid over them. A click on a group passes its id, name and
 * leader flag to the member list, and the root crumb leads back through resetView. That method has
 * to run before first use: the constructor requests no groups and sets up no root crumb. The one
 * picker does two jobs, so its opener records the purpose and selectMemberSlot branches on it. A
 * new group also needs a name, asked for after the picker.
 */
#include "Book/AddrBookGroup.h"

#include "Book/AddrBookGroupContactDetail.h"
#include "Book/AddrBookGroupContactList.h"
#include "Book/AddrBookGroupList.h"
#include "Book/AddrBookMultiSelect.h"
#include "Book/ContactInputBtn.h"
#include "Book/DirBottons.h"
#include "Book/DirButton.h"
#include "Book/SignedInUser.h"
#include "Model/LoginInfoBean.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/net/ServicePaths.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/DialogHost.h"
#include "Tools/widgets/LineEditWithIcon.h"
#include "Tools/widgets/QContextMenuEdit.h"
#include "Tools/widgets/SidePanel.h"
#include "translation/translateText.h"

#include "ui_AddrBookGroup.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace {
const QString kCreate = QStringLiteral("GROUP_CREATE");
const QString kRootKey = QStringLiteral("0");
const QString kAddrBookGroupSearchIcon = QStringLiteral(":/res/main/meet/meet_plan/search.png");
constexpr int kAddrBookGroupCardWidth = 376;
constexpr int kPickerOverhang = 12;
} // namespace

AddrBookGroup::AddrBookGroup(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::AddrBookGroupClass>())
{
    ui->setupUi(this);
    m_request = new HttpRequrest(this);
    connect(m_request, &HttpRequrest::response, this, &AddrBookGroup::handleHttpResponse, Qt::UniqueConnection);
    connect(m_request, &HttpRequrest::requestFail, this, &AddrBookGroup::handleHttpResponse, Qt::UniqueConnection);
    m_answers.on(kCreate, [this](const HttpAnswer&) { groupCreated(); }).logsFailure();
    m_answers.otherwise().logsFailure();

    // The pages are picked by index later, 0 for the groups and 1 for the members, so the two
    // lists have to be added in this order.
    m_groupList = new AddrBookGroupList(ui->stackedWidget);
    connect(m_groupList, &AddrBookGroupList::itemClicked, this, &AddrBookGroup::groupListMemberShow);
    connect(m_groupList, &AddrBookGroupList::setEmptyPage, this, [this](bool empty) { ui->stackedWidget_1->setCurrentIndex(empty ? 0 : 1); });
    ui->stackedWidget->addWidget(m_groupList);
    m_memberList = new AddrBookGroupContactList(ui->stackedWidget);
    connect(m_memberList, &AddrBookGroupContactList::itemClicked, this, &AddrBookGroup::groupContactDetailShow);
    connect(m_memberList, &AddrBookGroupContactList::showAddContactsSignal, this, &AddrBookGroup::showAddContactsSlot);
    ui->stackedWidget->addWidget(m_memberList);
    ui->group_member_search->hide();

    m_picker = new AddrBookMultiSelect(this, 640, 375, false);
    m_pickerPlace = new SidePanel(m_picker, this, kAddrBookGroupCardWidth);
    m_pickerPlace->useHostHeight();
    m_pickerPlace->setOverhang(kPickerOverhang);
    connect(m_picker, &AddrBookMultiSelect::selectMemberSignal, this, &AddrBookGroup::selectMemberSlot);
    connect(this, &AddrBookGroup::addContactsToGroupContactListSignal, m_memberList, &AddrBookGroupContactList::addContactsToGroupContactListSlot);

    ui->dirbuttons->m_fontSize = 14;
    ui->dirbuttons->setBarWidth(400);
    connect(ui->dirbuttons, &DirBottons::buttonClickSignal, this, [this](const QString& key) { departmentBtnClick(key); });
    ui->dirbuttons->hide();
    ui->group_member_search->setIcon(kAddrBookGroupSearchIcon);
    ui->group_member_search->setPlaceholderText(translateText(QStringLiteral("请输入用户名或3位以上号码")));
    ui->group_member_search->lineEdit()->setMaxLength(20);
    connect(ui->group_member_search, &LineEditWithIcon::textChangedSingal, this, &AddrBookGroup::searchBtnClickSlot);
    connect(ui->group_member_search, &LineEditWithIcon::returnPressedSignal, this, &AddrBookGroup::searchBtnClickSlot);
    m_searchTimer = new QTimer(this);
    // The delay is the user's: a coarse timer may end it early.
    m_searchTimer->setTimerType(Qt::PreciseTimer);
    connect(m_searchTimer, &QTimer::timeout, this, &AddrBookGroup::searchNow);

    m_memberCard = new AddrBookGroupContactDetail(this);
    m_cardPlace = new SidePanel(m_memberCard, this, kAddrBookGroupCardWidth);
    m_cardPlace->useHostHeight();
    // The card only reports what happened. An edit or a removal reloads the members, and leaving
    // the group returns to the group list, since the member page shows a group the user is no
    // longer in.
    connect(m_memberCard, &AddrBookGroupContactDetail::refreshListWidgetDataSignal, this, [this] { m_memberList->requestMembers(false); });
    connect(m_memberCard, &AddrBookGroupContactDetail::deleteNumber, m_memberList, &AddrBookGroupContactList::removeMember);
    connect(m_memberCard, &AddrBookGroupContactDetail::refreshGroupWidgetDataSignal, this, &AddrBookGroup::resetView);

    ui->stackedWidget_1->setCurrentIndex(0);
    ui->widget_btntree_search->hide();
    ui->widget_placeholder->show();
    ui->label->setText(translateText(QStringLiteral("通讯录")));
    ui->group_create->setText(translateText(QStringLiteral("创建群组")));
    ui->label_2->setText(translateText(QStringLiteral("暂无群组")));
}

AddrBookGroup::~AddrBookGroup() = default;

void AddrBookGroup::resetView()
{
    ui->stackedWidget_1->setCurrentIndex(0);
    // The stack goes back to the groups before the search field is cleared: searchBtnClickSlot
    // ignores changes unless the member list is the current page, so in the other order clearing
    // the field could set off a member search.
    ui->stackedWidget->setCurrentIndex(0);
    m_groupList->requestGroups(false);
    ui->group_member_search->hide();
    ui->group_member_search->clear();
    ui->group_create->show();
    m_newGroupMembers.clear();
    m_pickerPurpose = CreateGroup;
    ui->dirbuttons->clear();
    auto* root = new DirButton();
    root->setKey(kRootKey);
    root->setText(translateText(QStringLiteral("群组名称")));
    ui->dirbuttons->updateButtons(root);
    ui->dirbuttons->hide();
    ui->widget_btntree_search->hide();
    ui->widget_placeholder->show();
}

// Both overlays are placed relative to this widget, so a new size places them again, the picker
// through placePicker so that a width of its own is kept.
void AddrBookGroup::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_cardPlace->place();
    placePicker();
}

void AddrBookGroup::groupListMemberShow(QString groupId, QString groupName, bool isLeader)
{
    ui->widget_btntree_search->show();
    ui->widget_placeholder->hide();
    ui->stackedWidget->setCurrentIndex(1);
    m_memberList->setGroup(groupId, groupName, isLeader, QString(), false);
    ui->group_create->hide();
    ui->group_member_search->show();
    ui->dirbuttons->show();
    auto* crumb = new DirButton();
    crumb->setKey(groupId);
    crumb->setText(QStringLiteral(">%1").arg(groupName));
    ui->dirbuttons->updateButtons(crumb);
}

void AddrBookGroup::departmentBtnClick(QString key)
{
    // Only the root leads somewhere: the group's own crumb is where the user is.
    if (key == kRootKey)
        resetView();
}

void AddrBookGroup::searchBtnClickSlot(QString text)
{
    // The field belongs to the member view; emptying it on a reset searches nothing.
    if (ui->stackedWidget->currentWidget() != m_memberList)
        return;
    const QString trimmed = text.trimmed();
    const QString field = ui->group_member_search->text().trimmed();
    // Emptying the field takes effect at once: a search still waiting is dropped and the member
    // list gets the empty keyword without the delay.
    if (field.isEmpty()) {
        ui->group_member_search->setIcon(kAddrBookGroupSearchIcon);
        m_searchTimer->stop();
        m_memberList->searchMembers(trimmed);
        return;
    }
    if (trimmed.isEmpty() || Utils::isDigitsOnly(trimmed, 2))
        return;
    // A new change starts the delay over. With changes at 0, 400 and 800 ms the search runs once,
    // at about 1800 ms. Enter comes through this slot too and waits just the same.
    m_searchTimer->stop();
    m_searchTimer->start(kSearchDelayMs);
}

void AddrBookGroup::searchNow()
{
    // The timer is not single-shot, so without the stop it would fire again every second. The
    // keyword is read here, not carried over from the change that started the delay; after a reset
    // the field is empty and nothing is searched.
    m_searchTimer->stop();
    const QString keyword = ui->group_member_search->text().trimmed();
    if (!keyword.isEmpty())
        m_memberList->searchMembers(keyword);
}

void AddrBookGroup::groupContactDetailShow(GroupBean member, bool isLeader)
{
    m_memberCard->setData(member, isLeader);
    m_cardPlace->place();
    m_memberCard->raise();
    m_memberCard->show();
}

// The width is remembered because resizeEvent places the picker again later, without being told
// which job it was opened for.
void AddrBookGroup::showPicker(int width)
{
    m_pickerWidth = width;
    placePicker();
    m_picker->raise();
    m_picker->show();
}

// The panel is set up for a width of 376; another width is applied by hand afterwards, with the
// right edge 12 past the page's. On a page 1000 wide, a picker of 380 goes to x = 1000 - 380 + 12
// = 632 and ends at 1012.
void AddrBookGroup::placePicker()
{
    m_pickerPlace->place();
    if (m_pickerWidth != kAddrBookGroupCardWidth) {
        m_picker->resize(m_pickerWidth, m_picker->height());
        m_picker->move(width() - m_pickerWidth + kPickerOverhang, m_picker->y());
    }
}

void AddrBookGroup::on_group_create_clicked()
{
    m_pickerPurpose = CreateGroup;
    m_picker->resetData(true);
    m_picker->setMode(1);
    // The user is preselected as a member of his own new group; with nobody signed in the
    // selection starts empty.
    QList<CMember> self;
    if (const LoginInfoBean* user = SignedInUser::record()) {
        CMember me;
        me.userId = user->userId;
        me.userName = user->username;
        me.mobile = user->account;
        self << me;
    }
    m_picker->setSelectedMembers(self, {});
    showPicker(kAddrBookGroupCardWidth);
}

void AddrBookGroup::showAddContactsSlot(QMap<QString, GroupBean>* members, int count)
{
    m_pickerPurpose = AddMembers;
    m_picker->resetData(true);
    QList<CMember> selected;
    if (members) {
        for (const GroupBean& m : qAsConst(*members))
            selected << CMember(m);
    }
    m_picker->setSelectedMembers(selected, {});
    m_picker->setMode(2);
    m_picker->setExistingMemberCount(count);
    showPicker(380);
}

void AddrBookGroup::selectMemberSlot(QList<CMember> members)
{
    if (m_pickerPurpose == AddMembers) {
        emit addContactsToGroupContactListSignal(groupBeansFromMembers(members));
        return;
    }
    // The name is still to be asked, so the chosen members wait in m_newGroupMembers for
    // createGroup; a fresh choice replaces the last one.
    m_newGroupMembers.clear();
    for (const CMember& m : qAsConst(members))
        m_newGroupMembers << m.toGroupBean();
    askGroupName();
}

void AddrBookGroup::askGroupName()
{
    // The prompt is given no parent and can outlast this page; the guarded pointer turns to null
    // when the page is destroyed, and a late name is then dropped.
    QPointer<AddrBookGroup> guard(this);
    ContactInputBtn::askName(nullptr, translateText(QStringLiteral("创建群组")), QString(), 20, [guard](const QString& name) {
        if (guard)
            guard->createGroup(name);
    });
}

void AddrBookGroup::createGroup(const QString& name)
{
    // Surrounding blanks do not count: "  Team " is sent as "Team", and a name of blanks alone
    // gets the message and sends nothing.
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) {
        Utils::showToast(translateText(QStringLiteral("该项不能为空")), DialogHost::window());
        return;
    }
    QJsonArray members;
    for (const GroupBean& m : qAsConst(m_newGroupMembers))
        members.append(QJsonObject{{QStringLiteral("mobile"), m.mobile}, {QStringLiteral("userId"), m.userId}, {QStringLiteral("userName"), m.userName}});
    m_request->post(ServiceAddress::api(ServicePaths::contactGroupAdd),
                    QJsonObject{{QStringLiteral("groupUserList"), members}, {QStringLiteral("groupName"), trimmed}}, kCreate, false);
}

void AddrBookGroup::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options)
{
    m_answers.dispatch(code, body, tag, options);
}

void AddrBookGroup::groupCreated()
{
    Utils::showToast(translateText(QStringLiteral("操作成功")), DialogHost::window());
    m_groupList->requestGroups(false);
}

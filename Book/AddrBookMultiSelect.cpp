#include "Book/AddrBookMultiSelect.h"

#include "Book/AddrBookGroupItem.h"
#include "Book/AddrBookMultiSelectGlobalSearchItem.h"
#include "Book/AddrBookSelectItemContact.h"
#include "Book/AddrBookTools.h"
#include "Book/BookCompanyGroup.h"
#include "Book/ContactMultiSelectEmpty.h"
#include "Book/ContactMultiSelectFirst.h"
#include "Book/DirBottons.h"
#include "Book/ItemGroup.h"
#include "Book/SearchContactMore.h"
#include "Book/SearchContactTitle.h"
#include "Book/SignedInUser.h"
#include "DataCenter.h"
#include "Model/LoginInfoBean.h"
#include "QsLog/Logger.h"
#include "QsLog/qvmSDKLog.h"
#include "Tools/list/MListWidget.h"
#include "Tools/net/AnswerFailure.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/RequestOptions.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/net/ServicePaths.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/CheckBox.h"
#include "Tools/widgets/DialogHost.h"
#include "Tools/widgets/LineEditWithIcon.h"
#include "Tools/widgets/QContextMenuEdit.h"
#include "translation/translateText.h"

#include "ui_AddrBookMultiSelect.h"

#include <QIcon>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>

namespace {
const QString kDepartments = QStringLiteral("DEPARTMENTS");
const QString kGroups = QStringLiteral("GROUPS");
const QString kMembers = QStringLiteral("MEMBERS");
const QString kCompanyGroups = QStringLiteral("COMPANYGROUPLIST");
const QString kCompanies = QStringLiteral("COMPANYLIST");
const QString kGlobalSearch = QStringLiteral("GLOBAL_SEARCH");
const QString kNetworkSearch = QStringLiteral("GLOBALSEARCH_NETWORK");
const QString kAddNewMember = QStringLiteral("HTTP_AddNewMember");
const QString kKeywordOption = QStringLiteral("book_search_keyword");

const QString kPerson = QStringLiteral("PERSON");
const QString kGroup = QStringLiteral("GROUP");
const QString kEnterprise = QStringLiteral("ENTERPRISE");
const QString kCompanyGroup = QStringLiteral("COMPANYGROUP");
const QString kTop = QStringLiteral("0");
const QString kNoDepartment = QStringLiteral("-1");
const QString kAddrBookMultiSelectSearchIcon = QStringLiteral(":/res/main/meet/meet_plan/search.png");
constexpr int kShownStep = 3;
constexpr int kContactRowHeight = 54;

const QString kConfirmFull = QStringLiteral("width: 80px;height: 36px;background: #0894F7;border-radius: 4px;font-size: 14px;font-weight: 400;"
                                            "color: #FFFFFF;line-height: 22px;");
const QString kConfirmDimmed = QStringLiteral("width: 80px;height: 36px;background-color: rgba(8,148,247,0.50);border-radius: 4px;"
                                              "font-size: 14px;font-weight: 400;color: #FFFFFF;line-height: 22px;");
const QString kScrollBarStyle = QStringLiteral(
    "QScrollBar:vertical{       border: none;       background: transparent;       width: 6px;     border-radius:3px}            "
    ".QScrollBar::handle:vertical{       background-color: rgba(142,152,180,0.5);       min-height: 30px;\t  border-radius:3px;\t  "
    "width: 6px;   }            .QScrollBar::add-line:vertical{       border: none;       height: 2px; }            "
    ".QScrollBar::sub-line:vertical{       border: none;       height: 2px;}            .QScrollBar::add-page:vertical {\t\t"
    "background:transparent;      border-radius:20px;}            .QScrollBar::sub-page:vertical {\t\tbackground:transparent;      "
    "border-radius:20px;}");

QList<CMember> membersOf(const QJsonArray& array)
{
    QList<CMember> out;
    out.reserve(array.size());
    for (const QJsonValue& v : array)
        out << CMember(v.toObject());
    return out;
}

QString userEnterpriseId()
{
    const LoginInfoBean* user = SignedInUser::record();
    return user ? user->enterpriseId : QString();
}
} // namespace

AddrBookMultiSelect::AddrBookMultiSelect(QWidget* parent, int maxHeight, int width, bool embedded)
    : QWidget(parent), ui(std::make_unique<Ui::AddrBookMultiSelectClass>())
{
    ui->setupUi(this);
    // The form's width (the rows are laid out for it); callers that want another one resize the panel.
    Q_UNUSED(width)
    setMaximumHeight(maxHeight);
    if (embedded) {
        Utils::setFramelessShadow(this, 40, -1, 0, QColor(198, 213, 238, 127));
        ui->head_close->hide();
    } else {
        Utils::setFramelessShadow(this, 8, -4, 0, QColor(198, 213, 238, 127));
    }

    m_request = new HttpRequrest(this);
    connect(m_request, &HttpRequrest::response, this, &AddrBookMultiSelect::handleHttpResponse, Qt::UniqueConnection);
    connect(m_request, &HttpRequrest::requestFail, this, &AddrBookMultiSelect::handleHttpResponse, Qt::UniqueConnection);

    ui->widget_search->setIcon(kAddrBookMultiSelectSearchIcon);
    ui->widget_search->setPlaceholderText(translateText(QStringLiteral("请输入用户名或3位以上号码")));
    ui->widget_search->lineEdit()->setMaxLength(20);
    ui->widget_search->setInputEnabled(true);
    connect(ui->widget_search, &LineEditWithIcon::textChangedSingal, this, &AddrBookMultiSelect::searchBtnClickSignal);
    connect(ui->widget_search, &LineEditWithIcon::returnPressedSignal, this, &AddrBookMultiSelect::searchBtnClickSignal);

    m_searchTimer = new QTimer(this);
    m_searchTimer->setSingleShot(true);
    connect(m_searchTimer, &QTimer::timeout, this, &AddrBookMultiSelect::searchTimeout);

    m_first = new ContactMultiSelectFirst(this);
    m_list = new MListWidget(this);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_empty = new ContactMultiSelectEmpty(this);
    ui->stackedWidget->addWidget(m_first);
    ui->stackedWidget->addWidget(m_list);
    ui->stackedWidget->addWidget(m_empty);
    m_list->verticalScrollBar()->setStyleSheet(kScrollBarStyle);
    m_list->setFocusPolicy(Qt::NoFocus);
    ui->stackedWidget->setCurrentIndex(0);

    ui->departments->hide();
    ui->widget->setFixedHeight(70);
    ui->line->hide();
    ui->head_line->hide();

    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, &AddrBookMultiSelect::scrollChanged);
    ui->departments->m_fontSize = 12;
    connect(ui->departments, &DirBottons::buttonClickSignal, this, &AddrBookMultiSelect::departmentBtnClick);
    connect(m_first, &ContactMultiSelectFirst::selectBtnClickSignal, this, &AddrBookMultiSelect::selectFirstClick);
    connect(m_list, &QListWidget::itemClicked, this, &AddrBookMultiSelect::listWidgetItemClickedSlot);
    connect(m_empty, &ContactMultiSelectEmpty::btnAddSignal, this, &AddrBookMultiSelect::addNewMemberSlot);
    connect(ui->checkBox_all, &CheckBox::checkedSignal, this, &AddrBookMultiSelect::on_checkBox_all_stateChanged);

    ui->checkBox_all->hide();
    ui->checkBox_all->setText(QString());

    m_hits = {{QStringLiteral("my"), kPerson, QString(), {}, kShownStep},
              {QStringLiteral("enterprise"), kEnterprise, QString(), {}, kShownStep},
              {QStringLiteral("group"), kGroup, QString(), {}, kShownStep},
              {QStringLiteral("enterpriseGroup"), kCompanyGroup, QString(), {}, kShownStep}};

    ui->headWidget->hide();
    ui->label_bubble->hide();
    ui->checkResult->setText(translateText(QStringLiteral("确定")));
}

AddrBookMultiSelect::~AddrBookMultiSelect() = default;

MListWidget* AddrBookMultiSelect::listWidget() const { return m_list; }

QWidget* AddrBookMultiSelect::headWidget() const { return ui->headWidget; }

void AddrBookMultiSelect::mousePressEvent(QMouseEvent* event) { event->accept(); }

void AddrBookMultiSelect::hideEvent(QHideEvent* event)
{
    ui->widget_search->clear();
    QWidget::hideEvent(event);
}

// ---- set-up ----

void AddrBookMultiSelect::resetData(bool inviteOnly)
{
    m_selected.clear();
    beginStep();
    m_searchMode = false;
    m_searchTimer->stop();
    m_departmentId = kNoDepartment;
    m_enterpriseId.clear();
    m_category.clear();
    // A group of an earlier opening would otherwise pass its id to group members found by a search.
    m_groupId.clear();
    m_enterpriseGroupId = kTop;
    m_enterpriseGroupLevel = 0;
    {
        const QSignalBlocker quiet(ui->widget_search);
        ui->widget_search->clear();
    }
    showFirstLevel();
    updateSelectCount();
    for (Hits& hits : m_hits) {
        hits.members.clear();
        hits.shown = kShownStep;
    }
    ui->checkBox_all->setState(CheckBox::Unchecked, false);
    ui->checkBox_all->hide();
    m_lockExisting = false;
    m_inviteOnly = inviteOnly;
    ui->checkResult->setStyleSheet(kConfirmDimmed);
}

void AddrBookMultiSelect::setMode(int mode)
{
    m_mode = mode;
    ui->label_bubble->show();
    ui->checkResult->setStyleSheet(kConfirmDimmed);
    DataCenter* dc = DataCenter::instance();
    const bool english = dc->languageCode == QLatin1String("en-US");
    const bool personal = dc->isPersonalFreeAccount() || dc->isProvincePaidAccount() || dc->isPersonalPaidAccount();
    auto tip = [this, english](const char* text, QSize en, QSize other, const char* picture) {
        const QSize size = english ? en : other;
        ui->label_bubble->setTipText(translateText(QString::fromUtf8(text)), size.width(), size.height(), QLatin1String(picture), 3);
    };
    switch (mode) {
    case 0:
        tip("单次仅支持添加常用联系人200人", {240, 90}, {240, 60}, ":/res/main/addrBook/tips_contacts.png");
        m_overLimitText = translateText(QStringLiteral("您本次添加的成员已达上限"));
        m_memberLimit = 200;
        if (!personal)
            setFirstEntries({1});
        break;
    case 1:
    case 2:
        tip("群组成员上限为300人", {202, 60}, {173, 60}, ":/res/main/addrBook/tips_group.png");
        m_overLimitText = translateText(QStringLiteral("您添加的成员已达上限"));
        m_memberLimit = 300;
        m_minimumCount = mode == 1 ? 2 : 0;
        setFirstEntries(personal ? QVector<int>{2} : QVector<int>{2, 1});
        break;
    case 3:
        tip("预约会议时仅支持邀请200人，入会后可继续添加与会人", {260, 120}, {225, 80}, ":/res/main/addrBook/tips_meet.png");
        m_overLimitText = translateText(QStringLiteral("您当前添加的人数已超上限"));
        m_memberLimit = 200;
        setFirstEntries(personal ? QVector<int>{0} : QVector<int>{0, 1});
        break;
    case 4:
        ui->label_bubble->hide();
        setFirstEntries(personal ? QVector<int>{0} : QVector<int>{0, 1});
        break;
    default:
        break;
    }
    updateSelectCount();
}

void AddrBookMultiSelect::setStandaloneWindow()
{
    setWindowTitle(translateText(QStringLiteral("Tessaly")));
    setWindowIcon(QIcon(QStringLiteral(":/res/logo/128.png")));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    // A window has its own frame, and the panel's shadow effect would make every repaint render the
    // whole list again (with thousands of rows, each page appended cost more than the one before).
    setGraphicsEffect(nullptr);
    m_standalone = true;
}

void AddrBookMultiSelect::setHeadTitle(const QString& headStyle, const QString& title, const QString& titleStyle)
{
    ui->head_title->setText(title);
    if (!headStyle.isEmpty())
        ui->headWidget->setStyleSheet(headStyle);
    if (!titleStyle.isEmpty())
        ui->head_title->setStyleSheet(titleStyle);
}

void AddrBookMultiSelect::setMemberLimit(int count, bool lockExisting, int limit)
{
    m_limitCount = count;
    m_lockExisting = lockExisting;
    m_limitLimit = limit;
}

void AddrBookMultiSelect::setExistingMemberCount(int count) { m_existingMemberCount = count; }

void AddrBookMultiSelect::setSelectedMembers(const QList<CMember>& presentMembers, const QList<CMember>& lockedMembers)
{
    m_present.clear();
    m_locked.clear();
    for (const CMember& m : presentMembers) {
        if (!m.userId.isEmpty())
            m_present.insert(m.userId, m);
    }
    for (const CMember& m : lockedMembers) {
        if (!m.userId.isEmpty())
            m_locked.insert(m.userId, m);
    }
    updateSelectCount();
}

void AddrBookMultiSelect::setFirstEntries(const QVector<int>& entries) { m_first->setEntries(entries); }

// ---- rows and selection ----

QList<AddrBookSelectItemContact*> AddrBookMultiSelect::contactRows() const
{
    QList<AddrBookSelectItemContact*> rows;
    for (int i = 0; i < m_list->count(); ++i) {
        if (auto* row = qobject_cast<AddrBookSelectItemContact*>(m_list->itemWidget(m_list->item(i))))
            rows << row;
    }
    return rows;
}

void AddrBookMultiSelect::addMemberRows(const QList<CMember>& members, const QString& category)
{
    if (members.isEmpty())
        return;
    // One insertion for the whole batch: the view lays the list out again for each insertion, which row
    // by row made a page cost as much as the rows already shown.
    const int first = m_list->count();
    QStringList blanks;
    blanks.reserve(members.size());
    for (int i = 0; i < members.size(); ++i)
        blanks << QString();
    m_list->insertItems(first, blanks);
    for (int i = 0; i < members.size(); ++i) {
        QListWidgetItem* item = m_list->item(first + i);
        auto* row = new AddrBookSelectItemContact(m_list);
        setUpRow(row, item, members.at(i), category);
        m_list->setItemWidget(item, row);
    }
}

void AddrBookMultiSelect::setUpRow(AddrBookSelectItemContact* row, QListWidgetItem* item, const CMember& member, const QString& category)
{
    connect(row, &AddrBookSelectItemContact::checkBoxSelectSignal, this,
            [this, item, row, member, category](const QString&, bool checked) { selectionStep(item, row, member, category, checked); });
    row->setMember(member, category);
    if (category == kGroup)
        row->setSubText(member.groupName);
    else if (category == kEnterprise)
        row->setSubText(member.departmentName);
    else if (category == kCompanyGroup)
        row->setSubText(m_enterpriseGroupLevel >= 3 ? member.departmentName : member.enterpriseName);

    // The check box keeps the first of "disabled" and "locked" it is given, so the order decides.
    if (m_present.contains(member.userId)) {
        row->setLocked();
    } else {
        if (m_inviteOnly && !member.isInvite)
            row->setDisabled();
        if (!AddrBookTools::hasMeetingBusinessType(member.businessTypes))
            row->setDisabled();
        if (member.businessTypes.isEmpty())
            row->setDisabled();
        if ((m_mode == 3 || m_mode == 4) && member.corpId.isNull())
            row->setDisabled();
        if (SignedInUser::is(member.userId)) {
            if (m_mode == 0)
                row->setDisabled();
            else
                row->setLocked();
        }
        row->setCheckBoxVisible(true);
        if (m_selected.contains(member.userId))
            row->checkBoxChecked(true);
    }
    if (member.userId.isEmpty())
        row->setDisabled();
    // The row's form needs 54 px: at 45 its name and number would be cut.
    item->setSizeHint(QSize(300, kContactRowHeight));
}

void AddrBookMultiSelect::selectionStep(QListWidgetItem* item, AddrBookSelectItemContact* row, const CMember& member, const QString& category,
                                        bool checked)
{
    m_list->setCurrentItem(item);
    if (checked) {
        if (isLimitReached()) {
            ui->checkBox_all->setState(CheckBox::Unchecked, false);
            row->checkBoxChecked(false);
            return;
        }
        CMember copy = member;
        if (category == kGroup && !m_groupId.isEmpty() && m_groupId != kTop)
            copy.groupId = m_groupId;
        if (!m_selected.contains(copy.userId)) {
            m_selected.insert(copy.userId, copy);
            // One person can be listed under several categories of a search.
            checkSameUser(copy.userId, row, true);
        }
        updateSelectAllState(row);
    } else {
        m_selected.remove(member.userId);
        ui->checkBox_all->setState(CheckBox::Unchecked, false);
        checkSameUser(member.userId, row, false);
    }
    updateConfirmStyle();
    updateSelectCount();
}

void AddrBookMultiSelect::checkSameUser(const QString& userId, AddrBookSelectItemContact* except, bool checked)
{
    for (AddrBookSelectItemContact* other : contactRows()) {
        if (other != except && other->userId() == userId)
            other->checkBoxChecked(checked);
    }
}

bool AddrBookMultiSelect::isLimitReached()
{
    if (m_memberLimit == -1)
        return false;
    bool reached = false;
    switch (m_mode) {
    case 0:
        reached = m_selected.size() >= m_memberLimit;
        break;
    case 1:
    case 3:
        reached = m_present.size() + m_selected.size() >= m_memberLimit;
        break;
    case 2:
        reached = m_selected.size() + m_existingMemberCount >= m_memberLimit;
        break;
    default:
        break;
    }
    if (reached)
        Utils::showToast(m_overLimitText, DialogHost::window());
    return reached;
}

void AddrBookMultiSelect::updateSelectCount()
{
    if (!SignedInUser::record())
        return;
    if (m_mode == 1 || m_mode == 2)
        ui->select_count->setText(translateText(QStringLiteral("已选择: %1/%2")).arg(m_selected.size()).arg(m_memberLimit));
    else
        ui->select_count->setText(translateText(QStringLiteral("已选择: %1")).arg(m_selected.size()));
}

void AddrBookMultiSelect::updateConfirmStyle()
{
    const bool enough = m_mode == 1 ? m_selected.size() >= m_minimumCount : m_selected.size() > m_minimumCount;
    ui->checkResult->setStyleSheet(enough ? kConfirmFull : kConfirmDimmed);
}

void AddrBookMultiSelect::updateSelectAllState(AddrBookSelectItemContact* row)
{
    for (AddrBookSelectItemContact* other : contactRows()) {
        if (other != row && other->checkState() == CheckBox::Unchecked)
            return;
    }
    ui->checkBox_all->setState(CheckBox::Checked, false);
}

void AddrBookMultiSelect::on_checkBox_all_stateChanged(bool checked)
{
    const QList<AddrBookSelectItemContact*> rows = contactRows();
    for (AddrBookSelectItemContact* row : rows) {
        if (checked && isLimitReached())
            break;
        if (row->checkState() == CheckBox::UncheckedDisabled || row->checkState() == CheckBox::CheckedDisabled)
            continue;
        CMember copy = row->member();
        if (m_category == kGroup)
            copy.groupId = m_groupId;
        if (SignedInUser::is(copy.userId))
            continue;
        if ((m_category == kEnterprise || m_category == kCompanyGroup) && !copy.isInvite)
            continue;
        if (m_present.contains(copy.userId) || (m_lockExisting && m_locked.contains(copy.userId)))
            continue;
        row->checkBoxChecked(checked);
        if (checked) {
            if (!m_selected.contains(copy.userId))
                m_selected.insert(copy.userId, copy);
        } else {
            m_selected.remove(copy.userId);
        }
    }
    updateConfirmStyle();
    updateSelectCount();
}

void AddrBookMultiSelect::on_checkResult_clicked()
{
    qvmSDKLog::write(QStringLiteral("[CONFERENCE_INVITE][AddrBookMultiSelect][on_checkResult_clicked]点击确定邀请按钮"));
    for (const QString& id : m_present.keys())
        m_selected.remove(id);
    const QList<CMember> picked = m_selected.values();
    if (picked.isEmpty() || picked.size() < m_minimumCount)
        return;
    qvmSDKLog::write(QStringLiteral("[CONFERENCE_INVITE][AddrBookMultiSelect][handleHttpResponse]邀请参会人接口返回结果"));
    emit selectMemberSignal(picked);
    close();
}

void AddrBookMultiSelect::on_head_close_clicked() { emit closeSignal(); }

// ---- browsing ----

void AddrBookMultiSelect::beginStep()
{
    ++m_step;
    m_pageOut = false;
    m_page = 1;
    m_total = 0;
    m_list->clear();
    m_list->scrollToTop();
}

void AddrBookMultiSelect::showFirstLevel()
{
    ui->stackedWidget->setCurrentIndex(0);
    ui->departments->clear();
    ui->departments->hide();
    ui->widget->setFixedHeight(70);
    ui->line->hide();
}

void AddrBookMultiSelect::showBreadcrumb()
{
    ui->departments->show();
    ui->widget->setFixedHeight(120);
    ui->line->show();
    ui->stackedWidget->setCurrentIndex(1);
}

void AddrBookMultiSelect::addCrumb(const QString& key, const QString& text, const QVariant& data) { ui->departments->addButton(key, text, data); }

QString AddrBookMultiSelect::searchText() const { return ui->widget_search->text().trimmed(); }

void AddrBookMultiSelect::post(const QString& url, const QJsonObject& body, const QString& tag, bool withKeyword)
{
    if (url.isEmpty()) {
        APP_LOG(LOG_WARN, QStringLiteral("AddrBookMultiSelect: no address for %1").arg(tag));
        return;
    }
    // Every failure comes back here, so that no pending flag outlives its request.
    RequestOptions options;
    options.failuresToOwner().carry(m_step);
    if (m_standalone)
        options.noLoading();
    if (withKeyword)
        options.set(kKeywordOption, m_searchKeyword);
    if (tag == kDepartments || tag == kCompanyGroups || tag == kCompanies)
        ++m_directoryPending;
    else if (tag == kGroups || tag == kMembers)
        ++m_listPending;
    if (tag == kMembers)
        m_pageOut = true;
    updateBreadcrumbEnabled();
    m_request->post(url, body, tag, m_standalone, options.release());
}

void AddrBookMultiSelect::updateBreadcrumbEnabled() { ui->departments->setEnabled(m_directoryPending == 0 && m_listPending == 0); }

QJsonObject AddrBookMultiSelect::pageBody() const
{
    QJsonObject body{{QStringLiteral("page"), m_page}, {QStringLiteral("pageSize"), m_pageSize}};
    if (!searchText().isEmpty())
        body.insert(QStringLiteral("keyword"), searchText());
    return body;
}

void AddrBookMultiSelect::requestGroups() { post(ServiceAddress::api(ServicePaths::contactGroupList), QJsonObject{}, kGroups); }

void AddrBookMultiSelect::requestEnterpriseGroups()
{
    ui->checkBox_all->hide();
    post(ServiceAddress::api(ServicePaths::contactOrgGroupList), QJsonObject{}, kCompanyGroups);
}

void AddrBookMultiSelect::requestGroupEnterprises()
{
    ui->checkBox_all->hide();
    post(ServiceAddress::current().path(ServicePaths::contactEnterprise).segment(m_enterpriseGroupId).path(QStringLiteral("/list")).toString(),
         pageBody(), kCompanies);
}

void AddrBookMultiSelect::requestDepartments()
{
    ui->checkBox_all->hide();
    QStringList segments{m_enterpriseGroupId, m_enterpriseId};
    if (m_departmentId != kNoDepartment)
        segments << m_departmentId;
    post(ServiceAddress::current().path(ServicePaths::contactDepartment).segments(segments).path(QStringLiteral("/list")).toString(),
         QJsonObject{}, kDepartments);
}

void AddrBookMultiSelect::initMemberData()
{
    const QString text = searchText();
    if (m_searchMode)
        m_searchKeyword = text;
    if (m_category == kEnterprise || m_category == kCompanyGroup) {
        APP_LOG(LOG_INFO, QStringLiteral("departmentId: %1").arg(m_departmentId));
        if (m_departmentId == kTop) {
            if (!m_searchMode || text.isEmpty())
                return;
            m_departmentId = kNoDepartment;
        }
        if (m_category == kCompanyGroup && (m_enterpriseGroupLevel == 1 || m_enterpriseGroupLevel == 2)) {
            if (m_departmentId == kNoDepartment && m_searchMode)
                m_departmentId = kTop;
            return;
        }
        QStringList segments{m_enterpriseGroupId, m_enterpriseId};
        if (m_departmentId != kNoDepartment)
            segments << m_departmentId;
        const QString url = ServiceAddress::current().path(ServicePaths::contactUser).segments(segments).path(QStringLiteral("/list")).toString();
        if (m_searchMode && m_departmentId == kNoDepartment)
            m_departmentId = kTop;
        post(url, pageBody(), kMembers, m_searchMode);
        return;
    }
    if (m_category == kPerson) {
        post(ServiceAddress::current().path(ServicePaths::contactPrivate).segment(SignedInUser::frequentGroupId()).path(QStringLiteral("/user/list")).toString(),
             pageBody(), kMembers, m_searchMode);
        return;
    }
    if (m_category == kGroup) {
        if (m_groupId.isEmpty()) {
            if (!m_searchMode)
                return;
            m_groupId = kTop;
        }
        if (m_searchMode && text.isEmpty() && (m_groupId.isEmpty() || m_groupId == kTop)) {
            requestGroups();
            return;
        }
        post(ServiceAddress::current().path(ServicePaths::contactGroup).segment(m_groupId).path(QStringLiteral("/user/list")).toString(),
             pageBody(), kMembers, m_searchMode);
        return;
    }
    if (!m_category.isEmpty())
        return;
    if (text.isEmpty()) {
        ui->stackedWidget->setCurrentIndex(0);
        return;
    }
    ui->stackedWidget->setCurrentIndex(1);
    QJsonObject body{{QStringLiteral("keyword"), text}};
    if (m_mode == 0)
        body.insert(QStringLiteral("excludeRange"), QJsonArray{QStringLiteral("PRIVATE"), QStringLiteral("GROUP")});
    else if (m_mode == 1 || m_mode == 2)
        body.insert(QStringLiteral("excludeRange"), QJsonArray{QStringLiteral("GROUP")});
    post(ServiceAddress::api(ServicePaths::contactUserSearch), body, kGlobalSearch, m_searchMode);
}

void AddrBookMultiSelect::selectFirstClick(int entry)
{
    const LoginInfoBean* user = SignedInUser::record();
    m_enterpriseId = userEnterpriseId();
    ui->widget_search->setInputEnabled(true);
    m_enterpriseGroupLevel = 0;
    if (entry < 0 || entry > 4 || !user)
        return;
    beginStep();
    m_searchMode = false;
    ui->departments->clear();
    showBreadcrumb();
    addCrumb(QStringLiteral("main"), translateText(QStringLiteral("通讯录")));
    switch (entry) {
    case 0:
        m_category = kPerson;
        addCrumb(QString(), QStringLiteral(">") + translateText(QStringLiteral("常用联系人")));
        initMemberData();
        break;
    case 1:
        m_category = kGroup;
        m_groupId.clear();
        addCrumb(QString(), QStringLiteral(">") + translateText(QStringLiteral("群组通讯录")));
        requestGroups();
        break;
    case 2:
        m_category = kEnterprise;
        m_departmentId = kTop;
        addCrumb(kTop, QStringLiteral(">") + user->enterpriseName);
        requestDepartments();
        break;
    case 3:
        m_category = kEnterprise;
        m_departmentId = user->departmentId;
        addCrumb(m_departmentId, QStringLiteral(">") + user->departmentName);
        requestDepartments();
        break;
    case 4:
        m_category = kCompanyGroup;
        m_enterpriseGroupLevel = 1;
        addCrumb(QString(), QStringLiteral(">") + translateText(QStringLiteral("企业群组")), 1);
        requestEnterpriseGroups();
        break;
    }
}

void AddrBookMultiSelect::departmentBtnClick(const QString& key, const QVariant& data)
{
    m_searchMode = false;
    beginStep();
    ui->checkBox_all->setState(CheckBox::Unchecked, false);
    ui->checkBox_all->hide();
    if (key == QLatin1String("main")) {
        m_departmentId = kTop;
        m_enterpriseId.clear();
        m_enterpriseGroupId = kTop;
        m_groupId.clear();
        m_category.clear();
        m_enterpriseGroupLevel = 0;
        ui->widget_search->setInputEnabled(true);
        showFirstLevel();
        return;
    }
    ui->stackedWidget->setCurrentIndex(1);
    if (m_category == kEnterprise) {
        m_departmentId = key;
        requestDepartments();
    } else if (m_category == kGroup) {
        m_groupId = key;
        if (m_groupId.isEmpty())
            requestGroups();
        else
            initMemberData();
    } else if (m_category == kPerson) {
        initMemberData();
    } else if (m_category == kCompanyGroup) {
        m_enterpriseGroupLevel = data.toInt();
        if (m_enterpriseGroupLevel == 1) {
            requestEnterpriseGroups();
        } else if (m_enterpriseGroupLevel == 2) {
            m_enterpriseGroupId = key;
            requestGroupEnterprises();
        } else if (m_enterpriseGroupLevel == 3) {
            if (m_enterpriseId.isEmpty()) {
                m_enterpriseId = key;
                m_departmentId = kTop;
            } else {
                m_departmentId = key == m_enterpriseId ? kTop : key;
            }
            requestDepartments();
        } else {
            m_departmentId = key;
            requestDepartments();
        }
    }
}

void AddrBookMultiSelect::listWidgetItemClickedSlot(QListWidgetItem* item)
{
    QWidget* widget = item ? m_list->itemWidget(item) : nullptr;
    if (!widget)
        return;
    // The name is everything after the second separator: names may hold it.
    const QStringList parts = BookCompanyGroup::rowFields(widget->objectName());
    const QString& kind = parts.at(0);
    if (kind == QLatin1String("department")) {
        const int level = m_enterpriseGroupLevel;
        if (m_category == kCompanyGroup) {
            if (level >= 3) {
                m_departmentId = parts.at(1);
            } else if (level == 2) {
                m_enterpriseId = parts.at(1);
                m_departmentId = kTop;
            } else if (level == 1) {
                m_enterpriseGroupId = parts.at(1);
            }
        } else {
            m_departmentId = parts.at(1);
        }
        m_searchMode = false;
        beginStep();
        showBreadcrumb();
        if (m_category == kCompanyGroup) {
            const int next = level == 0 ? 1 : level == 1 ? 2 : 3;
            if (level == 1)
                requestGroupEnterprises();
            else
                requestDepartments();
            addCrumb(parts.at(1), QStringLiteral(">%1").arg(parts.at(2)), next);
            m_enterpriseGroupLevel = next;
        } else {
            addCrumb(m_departmentId, QStringLiteral(">%1").arg(parts.at(2)));
            requestDepartments();
        }
    } else if (kind == QLatin1String("group")) {
        m_searchMode = false;
        m_groupId = parts.at(1);
        beginStep();
        showBreadcrumb();
        addCrumb(m_groupId, QStringLiteral(">%1").arg(parts.at(2)));
        initMemberData();
    } else if (auto* row = qobject_cast<AddrBookSelectItemContact*>(widget)) {
        if (row->checkState() == CheckBox::Unchecked)
            row->checkBoxCheckedAndEvent(true);
        else if (row->checkState() == CheckBox::Checked)
            row->checkBoxCheckedAndEvent(false);
    } else if (auto* network = qobject_cast<AddrBookMultiSelectGlobalSearchItem*>(widget)) {
        // The number the row shows: the field may have changed since.
        lookUpNumber(network->searchText(), kNetworkSearch);
    }
}

void AddrBookMultiSelect::scrollChanged(int value)
{
    if (m_category.isEmpty() || (m_searchMode && searchText().isEmpty()))
        return;
    if ((m_page - 1) * m_pageSize < m_total && value == m_list->verticalScrollBar()->maximum() && m_list->count() > 0)
        loadNextPage();
}

void AddrBookMultiSelect::loadNextPage()
{
    // One member page at a time: the page number moves on with the answer only.
    if (m_pageOut)
        return;
    if (m_category == kGroup && m_groupId.isEmpty())
        return;
    if (m_category == kGroup)
        APP_LOG(LOG_INFO, QStringLiteral("groupId: %1").arg(m_groupId));
    initMemberData();
}

void AddrBookMultiSelect::showEmpty(const QString& text)
{
    m_empty->setText(text);
    ui->stackedWidget->setCurrentIndex(2);
}

void AddrBookMultiSelect::addDirectoryRow(int at, const QString& icon, const QString& id, const QString& name)
{
    auto* item = new QListWidgetItem();
    item->setSizeHint(QSize(300, 45));
    m_list->insertItem(at, item);
    auto* row = new ItemGroup();
    row->setParent(m_list);
    row->setIcon(icon);
    row->setText(name);
    row->setObjectName(QStringLiteral("department$$$%1$$$%2").arg(id, name));
    m_list->setItemWidget(item, row);
}

void AddrBookMultiSelect::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options)
{
    const HttpAnswer answer(code, body, tag, options);
    if (answer.is(kDepartments) || answer.is(kCompanyGroups) || answer.is(kCompanies))
        m_directoryPending = qMax(0, m_directoryPending - 1);
    else if (answer.is(kGroups) || answer.is(kMembers))
        m_listPending = qMax(0, m_listPending - 1);
    updateBreadcrumbEnabled();
    // An answer for a place the user has left.
    if (options.value(RequestOption::Carried).toULongLong() != m_step)
        return;
    if (answer.is(kMembers))
        m_pageOut = false;
    if (!answer.ok()) {
        // Transfer failures and 401 to 404 were told by the common toast.
        if (!answer.toldByRequestLayer()) {
            APP_LOG(LOG_ERROR, answer.loggedMsg());
            AnswerFailure::showBox(answer);
        }
        return;
    }
    if (m_searchMode && options.contains(kKeywordOption) && options.value(kKeywordOption).toString() != m_searchKeyword)
        return;

    if (answer.is(kDepartments)) {
        qvmSDKLog::write(QStringLiteral("[ENTERPRISE][AddrBookMultiSelect][handleHttpResponse]部门结果展示"));
        showDepartments(answer.dataArray());
    } else if (answer.is(kGroups)) {
        qvmSDKLog::write(QStringLiteral("[GROUP_CONTACTS][AddrBookMultiSelect][handleHttpResponse]群组结果展示"));
        showGroups(answer);
    } else if (answer.is(kMembers)) {
        qvmSDKLog::write(QStringLiteral("[ENTERPRISE][AddrBookMultiSelect][handleHttpResponse]人员或搜索结果展示"));
        showMembers(answer);
    } else if (answer.is(kCompanyGroups)) {
        qvmSDKLog::write(QStringLiteral("[ENTERPRISE][AddrBookMultiSelect][handleHttpResponse]企业群组列表展示"));
        showDirectory(answer.dataArray(), QStringLiteral(":/res/main/addrBook/mygroup.png"), "orgGroupId", "orgGroupName");
    } else if (answer.is(kCompanies)) {
        m_page = answer.json().value(QStringLiteral("page")).toInt();
        showDirectory(answer.json().value(QStringLiteral("results")).toArray(), QStringLiteral(":/res/main/addrBook/company.png"), "enterpriseId",
                      "enterpriseName");
    } else if (answer.is(kGlobalSearch)) {
        showSearchAnswer(answer);
    } else if (answer.is(kNetworkSearch)) {
        showNetworkAnswer(answer);
    } else if (answer.is(kAddNewMember)) {
        addNewMemberAnswer(answer);
    }
}

void AddrBookMultiSelect::showDepartments(const QJsonArray& rows)
{
    if (!rows.isEmpty())
        ui->stackedWidget->setCurrentIndex(1);
    for (int i = 0; i < rows.size(); ++i) {
        const QJsonObject d = rows.at(i).toObject();
        addDirectoryRow(i, QStringLiteral(":/res/main/addrBook/department.png"), d.value(QStringLiteral("departmentId")).toString(),
                        d.value(QStringLiteral("departmentName")).toString());
    }
    initMemberData();
}

void AddrBookMultiSelect::showGroups(const HttpAnswer& answer)
{
    const QJsonObject page = answer.json();
    m_page = page.value(QStringLiteral("page")).toInt() + 1;
    m_total = page.value(QStringLiteral("total")).toInt();
    auto addGroup = [this](const QJsonObject& g) {
        const QString id = g.value(QStringLiteral("groupId")).toString();
        const QString name = g.value(QStringLiteral("groupName")).toString();
        // The group list's own key, the older one only where it is missing.
        const bool leader = g.contains(QStringLiteral("isLeader")) ? g.value(QStringLiteral("isLeader")).toBool() : g.value(QStringLiteral("leader")).toBool();
        auto* row = new AddrBookGroupItem(id, name, leader, false, nullptr);
        row->setParent(m_list);
        row->setObjectName(QStringLiteral("group$$$%1$$$%2").arg(id, name));
        auto* item = new QListWidgetItem();
        item->setSizeHint(QSize(300, 45));
        m_list->addItem(item);
        m_list->setItemWidget(item, row);
    };
    for (const QJsonValue& v : answer.dataArray())
        addGroup(v.toObject());
    for (const auto& [key, title] : {std::pair<const char*, const char*>{"createGroupList", "我创建的群组"}, {"joinGroupList", "我加入的群组"}}) {
        const QJsonArray groups = page.value(QLatin1String(key)).toArray();
        if (groups.isEmpty())
            continue;
        auto* header = new QLabel(translateText(QString::fromUtf8(title)), m_list);
        header->setStyleSheet(QStringLiteral("width: 72px;height: 20px;font-size: 12px;font-weight: 400;color: #8E98B4;line-height: 20px;"));
        auto* item = new QListWidgetItem();
        item->setSizeHint(QSize(300, 26));
        m_list->addItem(item);
        m_list->setItemWidget(item, header);
        for (const QJsonValue& v : groups)
            addGroup(v.toObject());
    }
    if (m_list->count() > 0) {
        ui->stackedWidget->setCurrentIndex(1);
    } else {
        m_empty->setAddButtonVisible(false);
        showEmpty(translateText(QStringLiteral("暂无群组")));
    }
}

void AddrBookMultiSelect::showMembers(const HttpAnswer& answer)
{
    const QJsonObject page = answer.json();
    const int answered = page.value(QStringLiteral("page")).toInt();
    const QJsonArray results = page.value(QStringLiteral("results")).toArray();
    m_total = page.value(QStringLiteral("total")).toInt();
    const int pages = m_total / m_pageSize + (m_total % m_pageSize ? 1 : 0);
    if (m_total != 0 && pages < answered)
        return;
    m_page = answered;
    ui->checkBox_all->setState(CheckBox::Unchecked, false);
    if (results.isEmpty()) {
        ui->checkBox_all->hide();
        if (m_list->count() > 0)
            return;
        if (m_searchMode) {
            showEmpty(translateText(QStringLiteral("搜索无结果")));
        } else {
            m_empty->setAddButtonVisible(false);
            showEmpty(translateText(QStringLiteral("暂无联系人")));
        }
        return;
    }
    ui->stackedWidget->setCurrentIndex(1);
    ui->checkBox_all->setVisible(!m_searchMode);
    ++m_page;
    addMemberRows(membersOf(results), m_category);
}

void AddrBookMultiSelect::showDirectory(const QJsonArray& rows, const QString& icon, const char* idKey, const char* nameKey)
{
    if (rows.isEmpty()) {
        if (m_list->count() > 0)
            return;
        if (m_searchMode) {
            showEmpty(translateText(QStringLiteral("搜索无结果")));
        } else {
            m_empty->setAddButtonVisible(false);
            showEmpty(translateText(QStringLiteral("暂无联系人")));
        }
        return;
    }
    ui->stackedWidget->setCurrentIndex(1);
    for (int k = 0; k < rows.size(); ++k) {
        const QJsonObject o = rows.at(k).toObject();
        addDirectoryRow(k, icon, o.value(QLatin1String(idKey)).toString(), o.value(QLatin1String(nameKey)).toString());
    }
}

// ---- search ----

void AddrBookMultiSelect::searchBtnClickSignal(const QString& text)
{
    qvmSDKLog::write(QStringLiteral("[CONFERENCE_INVITE][AddrBookMultiSelect][searchBtnClickSignal]开始顶部搜索"));
    ui->checkBox_all->setState(CheckBox::Unchecked, false);
    const QString trimmed = text.trimmed();
    if (ui->widget_search->text().isEmpty()) {
        m_list->clear();
        ui->stackedWidget->setCurrentIndex(0);
        ui->widget_search->setIcon(kAddrBookMultiSelectSearchIcon);
        departmentBtnClick(QStringLiteral("main"), QVariant(0));
    }
    // Blanks, one or two digits: nothing to search, and an earlier text's wait ends too.
    if (Utils::isDigitsOnly(trimmed, 2)) {
        m_searchTimer->stop();
        return;
    }
    m_searchMode = true;
    beginStep();
    ui->departments->clear();
    ui->departments->hide();
    ui->widget->setFixedHeight(70);
    ui->line->hide();
    m_searchTimer->start(1000);
}

void AddrBookMultiSelect::searchTimeout()
{
    m_searchTimer->stop();
    if (!searchText().isEmpty())
        initMemberData();
}

void AddrBookMultiSelect::showSearchAnswer(const HttpAnswer& answer)
{
    qvmSDKLog::write(QStringLiteral("[ENTERPRISE][AddrBookMultiSelect][handleHttpResponse]全局搜索结果展示"));
    for (Hits& hits : m_hits) {
        hits.members.clear();
        hits.shown = kShownStep;
    }
    m_list->clear();
    const QJsonObject o = answer.json();
    const QJsonArray mine = o.value(QStringLiteral("privateGroupUserList")).toArray();
    const QJsonArray enterprise = o.value(QStringLiteral("userList")).toArray();
    const QJsonArray groups = o.value(QStringLiteral("groupUserList")).toArray();
    const QJsonArray partners = o.value(QStringLiteral("orgGroupUserList")).toArray();
    if (mine.isEmpty() && enterprise.isEmpty() && groups.isEmpty() && partners.isEmpty()) {
        // The number the answer was for, which the row shows and a click looks up.
        if (AddrBookTools::isPhoneNumber(m_searchKeyword)) {
            auto* item = new QListWidgetItem();
            item->setSizeHint(QSize(300, 45));
            m_list->addItem(item);
            auto* row = new AddrBookMultiSelectGlobalSearchItem();
            row->setParent(m_list);
            row->setSearchText(m_searchKeyword);
            row->setObjectName(QStringLiteral("globalsearch"));
            m_list->setItemWidget(item, row);
        } else {
            showEmpty(translateText(QStringLiteral("搜索无结果")));
        }
        return;
    }
    if (!m_lockExisting) {
        m_hits[0].members = membersOf(mine);
        m_hits[2].members = membersOf(groups);
    }
    const LoginInfoBean* user = SignedInUser::record();
    if (user && user->userFunction.canEnterpriseContacts) {
        m_hits[1].members = membersOf(enterprise);
        m_hits[3].members = membersOf(partners);
    }
    if (m_mode == 0) {
        m_hits[0].members.clear();
        m_hits[2].members.clear();
    } else if (m_mode == 1 || m_mode == 2) {
        m_hits[2].members.clear();
    }
    globalSearchResult();
}

void AddrBookMultiSelect::globalSearchResult()
{
    qvmSDKLog::write(QStringLiteral("[CONFERENCE_INVITE][AddrBookMultiSelect][globalSearchResult]全局搜索结果"));
    m_list->clear();
    const QString titles[] = {translateText(QStringLiteral("常用联系人")) + QStringLiteral(" (%1)"),
                              translateText(QStringLiteral("企业通讯录")) + QStringLiteral(" (%1)"), translateText(QStringLiteral("群组 (%1)")),
                              translateText(QStringLiteral("企业群组")) + QStringLiteral(" (%1)")};
    for (int c = 0; c < m_hits.size(); ++c) {
        const Hits& hits = m_hits.at(c);
        if (hits.members.isEmpty())
            continue;
        auto* titleItem = new QListWidgetItem();
        if (hits.key == QLatin1String("my"))
            titleItem->setFlags(Qt::NoItemFlags);
        titleItem->setSizeHint(QSize(300, 45));
        m_list->addItem(titleItem);
        auto* title = new SearchContactTitle(this);
        title->setTitle(titles[c].arg(hits.members.size()));
        m_list->setItemWidget(titleItem, title);
        addMemberRows(hits.members.mid(0, qMin(hits.shown, hits.members.size())), hits.category);
        if (hits.shown < hits.members.size()) {
            auto* moreItem = new QListWidgetItem();
            moreItem->setSizeHint(hits.key == QLatin1String("my") ? QSize(180, 50) : QSize(300, 45));
            m_list->addItem(moreItem);
            auto* more = new SearchContactMore(this);
            more->setCategory(hits.key);
            // Queued: the rebuild removes the row whose button is still sending.
            connect(more, &SearchContactMore::btnClickedSignal, this, &AddrBookMultiSelect::moreClicked, Qt::QueuedConnection);
            m_list->setItemWidget(moreItem, more);
        }
    }
    if (m_list->count() > 0) {
        hideLastMoreSeparator();
        return;
    }
    auto* blankItem = new QListWidgetItem();
    blankItem->setSizeHint(QSize(300, 45));
    m_list->addItem(blankItem);
    m_list->setItemWidget(blankItem, new QLabel(this));
    auto* noneItem = new QListWidgetItem();
    noneItem->setSizeHint(QSize(300, 45));
    m_list->addItem(noneItem);
    auto* none = new QLabel(translateText(QStringLiteral("搜索无结果")), this);
    none->setWordWrap(true);
    none->setAlignment(Qt::AlignCenter);
    none->setStyleSheet(QStringLiteral("width:180px;color:rgba(142, 152, 180, 1);font-size:12px;"));
    m_list->setItemWidget(noneItem, none);
}

void AddrBookMultiSelect::moreClicked(const QString& key)
{
    for (Hits& hits : m_hits) {
        if (hits.key != key)
            continue;
        hits.shown = hits.shown + kShownStep < hits.members.size() ? hits.shown + kShownStep : hits.members.size();
        globalSearchResult();
        return;
    }
}

void AddrBookMultiSelect::hideLastMoreSeparator()
{
    for (int i = m_list->count() - 1; i >= 0; --i) {
        if (auto* more = qobject_cast<SearchContactMore*>(m_list->itemWidget(m_list->item(i)))) {
            more->hideSeparator();
            return;
        }
    }
}

void AddrBookMultiSelect::lookUpNumber(const QString& number, const QString& tag)
{
    // Only a number goes into the path, as one encoded segment.
    const QString url = AddrBookTools::numberLookupAddress(number);
    if (!url.isEmpty())
        post(url, QJsonObject{}, tag);
}

void AddrBookMultiSelect::showNetworkAnswer(const HttpAnswer& answer)
{
    m_list->clear();
    if (answer.json().isEmpty()) {
        showEmpty(translateText(QStringLiteral("搜索无结果")));
        return;
    }
    CMember member(answer.json());
    if (member.userName.isNull())
        member.userName = member.mobile;
    if (member.enterpriseId != userEnterpriseId())
        member.isInvite = true;
    addMemberRows({member}, QString());
}

void AddrBookMultiSelect::addNewMemberSlot()
{
    if (isLimitReached())
        return;
    qvmSDKLog::write(QStringLiteral("[CONFERENCE_INVITE][AddrBookMultiSelect][addNewMemberSlot]点击直接添加按钮"));
    lookUpNumber(searchText(), kAddNewMember);
}

void AddrBookMultiSelect::addNewMemberAnswer(const HttpAnswer& answer)
{
    // Nobody has the number: nothing to add.
    if (answer.json().isEmpty())
        return;
    CMember member(answer.json());
    if (member.userId.isEmpty())
        member.userId = member.mobile;
    if (member.userName.isEmpty())
        member.userName = member.mobile;
    if (member.userId.isEmpty())
        return;
    m_selected.insert(member.userId, member);
    on_checkResult_clicked();
}

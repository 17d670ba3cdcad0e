/*
 * Moves the picker from place to place and turns the directory's answers into rows. A click on an
 * entry, a crumb or a row stores the category and ids of the new place, calls beginStep and then
 * sends the request; the show functions later fill the list from the answer. beginStep has to come
 * before the request, because it ends the step that earlier requests carry and empties the list.
 * m_category decides how a key or a clicked row is read, and for enterprise groups
 * m_enterpriseGroupLevel adds the depth. Ids travel from a row to its click handler inside the row
 * widget's object name.
 */
#include "Book/AddrBookMultiSelect.h"

#include "Book/AddrBookGroupItem.h"
#include "Book/AddrBookMultiSelectGlobalSearchItem.h"
#include "Book/AddrBookMultiSelectNames.h"
#include "Book/AddrBookSelectItemContact.h"
#include "Book/BookCompanyGroup.h"
#include "Book/ContactMultiSelectEmpty.h"
#include "Book/DirBottons.h"
#include "Book/ItemGroup.h"
#include "Book/SignedInUser.h"
#include "Model/LoginInfoBean.h"
#include "QsLog/Logger.h"
#include "QsLog/qvmSDKLog.h"
#include "Tools/list/MListWidget.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/widgets/CheckBox.h"
#include "Tools/widgets/LineEditWithIcon.h"
#include "translation/translateText.h"

#include "ui_AddrBookMultiSelect.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QScrollBar>

using namespace AddrBookMultiSelectNames;

// An element that is no JSON object still yields a CMember, built from an empty object, so the
// result has as many entries as the array.
QList<CMember> AddrBookMultiSelect::membersOf(const QJsonArray& array)
{
    QList<CMember> out;
    out.reserve(array.size());
    for (const QJsonValue& v : array)
        out << CMember(v.toObject());
    return out;
}

// Empty when there is no record of a signed-in user.
QString AddrBookMultiSelect::userEnterpriseId()
{
    const LoginInfoBean* user = SignedInUser::record();
    return user ? user->enterpriseId : QString();
}

void AddrBookMultiSelect::beginStep()
{
    m_navigation.invalidate();
    // The page under way belonged to the step just left; with the flag still set, loadNextPage
    // would refuse to ask for pages of the new one.
    m_pageOut = false;
    m_page = 1;
    m_total = 0;
    // Clearing can move the scroll bar and so call scrollChanged. Page and total are reset first:
    // with page 1 and total 0 its test is 0 < 0, and no page is requested from here.
    m_list->clear();
    m_list->scrollToTop();
}

void AddrBookMultiSelect::showFirstLevel()
{
    ui->stackedWidget->setCurrentIndex(0);
    hideBreadcrumb();
}

// Drops the crumbs as well as hiding them, so the next trail has to start again from "main".
void AddrBookMultiSelect::hideBreadcrumb()
{
    ui->departments->clear();
    ui->departments->hide();
    ui->widget->setFixedHeight(70);
    ui->line->hide();
}

// Leaves the existing crumbs alone, which lets the row handlers extend the trail; selectFirstClick
// clears it beforehand.
void AddrBookMultiSelect::showBreadcrumb()
{
    ui->departments->show();
    ui->widget->setFixedHeight(120);
    ui->line->show();
    ui->stackedWidget->setCurrentIndex(1);
}

void AddrBookMultiSelect::addCrumb(const QString& key, const QString& text, const QVariant& data) { ui->departments->addButton(key, text, data); }

void AddrBookMultiSelect::selectFirstClick(int entry)
{
    const LoginInfoBean* user = SignedInUser::record();
    m_enterpriseId = userEnterpriseId();
    ui->widget_search->setInputEnabled(true);
    m_enterpriseGroupLevel = 0;
    // Entries 2 and 3 read names and ids from the user's record, so nothing opens without one. The
    // return comes before beginStep, which leaves the list and its step untouched.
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
        // In this category an empty m_groupId stands for the list of groups, a filled one for the
        // members of that group.
        m_groupId.clear();
        addCrumb(QString(), QStringLiteral(">") + translateText(QStringLiteral("群组通讯录")));
        requestGroups();
        break;
    case 2:
        m_category = kEnterprise;
        m_departmentId = kTop;
        // The crumb's key is what departmentBtnClick later takes as department id, so kTop leads
        // back to the top of the company.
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
        // The crumb's data is its level: 1 the enterprise groups, 2 the enterprises of one group,
        // 3 an enterprise or a department in it. departmentBtnClick restores the depth from it.
        addCrumb(QString(), QStringLiteral(">") + translateText(QStringLiteral("企业群组")), 1);
        requestEnterpriseGroups();
        break;
    }
}

// Returns to the place of a crumb. The category stays, except for "main", because the whole trail
// belongs to one category; this function itself adds and removes no crumb.
void AddrBookMultiSelect::departmentBtnClick(const QString& key, const QVariant& data)
{
    m_searchMode = false;
    beginStep();
    ui->checkBox_all->setState(CheckBox::Unchecked, false);
    // Hidden until showMembers has rows again, since the list was just emptied.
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
        // The crumb of the group list was added without a key, the one of a group with its id, so
        // the key tells the two apart.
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
            // Level 3 covers the enterprise and its departments, so the key decides. With
            // m_enterpriseId "E1", a click on crumb "E1" opens kTop, and one on "D5" opens
            // department "D5".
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
    // Clicks on group headers also arrive here; their label has no kind in its object name and is
    // no contact or search row, so they fall through every branch.
    QWidget* widget = item ? m_list->itemWidget(item) : nullptr;
    if (!widget)
        return;
    // The name is everything after the second separator: names may hold it.
    const QStringList parts = BookCompanyGroup::rowFields(widget->objectName());
    const QString& kind = parts.at(0);
    // Enterprise groups and enterprises carry this kind too, because addDirectoryRow names all its
    // rows alike; openDepartmentRow tells them apart by category and level.
    if (kind == QLatin1String("department")) {
        openDepartmentRow(parts.at(1), parts.at(2));
    } else if (kind == QLatin1String("group")) {
        openGroupRow(parts.at(1), parts.at(2));
    } else if (auto* row = qobject_cast<AddrBookSelectItemContact*>(widget)) {
        // A row whose box is in neither of these two states ignores the click.
        if (row->checkState() == CheckBox::Unchecked)
            row->checkBoxCheckedAndEvent(true);
        else if (row->checkState() == CheckBox::Checked)
            row->checkBoxCheckedAndEvent(false);
    } else if (auto* network = qobject_cast<AddrBookMultiSelectGlobalSearchItem*>(widget)) {
        // The number the row shows: the field may have changed since.
        lookUpNumber(network->searchText(), kNetworkSearch);
    }
}

// A department, an enterprise group or an enterprise of a group: one level down, with its crumb.
void AddrBookMultiSelect::openDepartmentRow(const QString& id, const QString& name)
{
    // The level at the moment of the click says what the row is, so it is read before anything
    // changes.
    const int level = m_enterpriseGroupLevel;
    if (m_category == kCompanyGroup) {
        if (level >= 3) {
            m_departmentId = id;
        } else if (level == 2) {
            m_enterpriseId = id;
            m_departmentId = kTop;
        } else if (level == 1) {
            m_enterpriseGroupId = id;
        }
    } else {
        m_departmentId = id;
    }
    m_searchMode = false;
    beginStep();
    showBreadcrumb();
    if (m_category == kCompanyGroup) {
        // A group at level 1 leads to 2, an enterprise at level 2 to 3, and departments stay at 3
        // however deep they lie.
        const int next = level == 0 ? 1 : level == 1 ? 2 : 3;
        if (level == 1)
            requestGroupEnterprises();
        else
            requestDepartments();
        addCrumb(id, QStringLiteral(">%1").arg(name), next);
        // Raised only after the request call, so that call still sees the level of the clicked
        // row.
        m_enterpriseGroupLevel = next;
    } else {
        addCrumb(m_departmentId, QStringLiteral(">%1").arg(name));
        requestDepartments();
    }
}

void AddrBookMultiSelect::openGroupRow(const QString& id, const QString& name)
{
    m_searchMode = false;
    // Has to be set before initMemberData: it names the group whose members are wanted, and
    // loadNextPage pages in this category only when it is filled.
    m_groupId = id;
    beginStep();
    showBreadcrumb();
    addCrumb(m_groupId, QStringLiteral(">%1").arg(name));
    initMemberData();
}

void AddrBookMultiSelect::scrollChanged(int value)
{
    // There is nothing to page through on the first level, which has no category, or in a search
    // whose field has been emptied.
    if (m_category.isEmpty() || (m_searchMode && searchText().isEmpty()))
        return;
    // m_page is the next page to ask for. With 50 a page and a total of 120, page 2 (50 < 120) and
    // page 3 (100 < 120) are fetched, and at m_page 4 the test 150 < 120 stops it. The count
    // matters because an empty list has value and maximum both 0 and would pass for scrolled to
    // the end.
    if ((m_page - 1) * m_pageSize < m_total && value == m_list->verticalScrollBar()->maximum() && m_list->count() > 0)
        loadNextPage();
}

void AddrBookMultiSelect::loadNextPage()
{
    // One member page at a time: the page number moves on with the answer only.
    if (m_pageOut)
        return;
    // showGroups sets m_total as well, so scrolling the group list can get this far; without a
    // group id there are no members to ask for.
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

// An answer without rows: the rows of earlier pages stay; without any, the empty panel says why (in a
// search its add button stays as it was).
void AddrBookMultiSelect::showNoRows()
{
    // Sub-department rows count too: showDepartments adds them before the members are requested,
    // so a department without members of its own still shows its sub-departments.
    if (m_list->count() > 0)
        return;
    if (m_searchMode) {
        showEmpty(translateText(QStringLiteral("搜索无结果")));
    } else {
        m_empty->setAddButtonVisible(false);
        showEmpty(translateText(QStringLiteral("暂无联系人")));
    }
}

void AddrBookMultiSelect::addDirectoryRow(int at, const QString& icon, const QString& id, const QString& name)
{
    auto* item = new QListWidgetItem();
    // The list takes the row height from the item, not from the widget laid over it.
    item->setSizeHint(QSize(300, 45));
    m_list->insertItem(at, item);
    auto* row = new ItemGroup();
    row->setParent(m_list);
    row->setIcon(icon);
    row->setText(name);
    // listWidgetItemClickedSlot splits this name again. The name comes last because it may contain
    // the separator; the id must not.
    row->setObjectName(QStringLiteral("department$$$%1$$$%2").arg(id, name));
    m_list->setItemWidget(item, row);
}

void AddrBookMultiSelect::showDepartments(const HttpAnswer& answer)
{
    qvmSDKLog::write(QStringLiteral("[ENTERPRISE][AddrBookMultiSelect][handleHttpResponse]部门结果展示"));
    const QJsonArray rows = answer.dataArray();
    // Without sub-departments the page is left as it is, and the members' answer decides between
    // the list and the empty panel.
    if (!rows.isEmpty())
        ui->stackedWidget->setCurrentIndex(1);
    addDirectoryRows(rows, QStringLiteral(":/res/main/addrBook/department.png"), "departmentId", "departmentName");
    // The department's members follow its sub-departments.
    initMemberData();
}

void AddrBookMultiSelect::showGroups(const HttpAnswer& answer)
{
    qvmSDKLog::write(QStringLiteral("[GROUP_CONTACTS][AddrBookMultiSelect][handleHttpResponse]群组结果展示"));
    const QJsonObject page = answer.json();
    // Stored as the next page, in line with what scrollChanged expects.
    m_page = page.value(QStringLiteral("page")).toInt() + 1;
    m_total = page.value(QStringLiteral("total")).toInt();
    for (const QJsonValue& v : answer.dataArray())
        addGroupRow(v.toObject());
    addGroupsUnder(translateText(QStringLiteral("我创建的群组")), page.value(QStringLiteral("createGroupList")).toArray());
    addGroupsUnder(translateText(QStringLiteral("我加入的群组")), page.value(QStringLiteral("joinGroupList")).toArray());
    // Headers are rows too, but one is added only together with its groups, so a count of 0 does
    // mean no groups.
    if (m_list->count() > 0) {
        ui->stackedWidget->setCurrentIndex(1);
    } else {
        m_empty->setAddButtonVisible(false);
        showEmpty(translateText(QStringLiteral("暂无群组")));
    }
}

// A header row with `title` and the groups under it; nothing for no groups.
void AddrBookMultiSelect::addGroupsUnder(const QString& title, const QJsonArray& groups)
{
    if (groups.isEmpty())
        return;
    auto* header = new QLabel(title, m_list);
    header->setStyleSheet(QStringLiteral("width: 72px;height: 20px;font-size: 12px;font-weight: 400;color: #8E98B4;line-height: 20px;"));
    auto* item = new QListWidgetItem();
    item->setSizeHint(QSize(300, 26));
    m_list->addItem(item);
    m_list->setItemWidget(item, header);
    for (const QJsonValue& v : groups)
        addGroupRow(v.toObject());
}

void AddrBookMultiSelect::addGroupRow(const QJsonObject& group)
{
    const QString id = group.value(QStringLiteral("groupId")).toString();
    const QString name = group.value(QStringLiteral("groupName")).toString();
    // The group list's own key, the older one only where it is missing.
    const bool leader = group.contains(QStringLiteral("isLeader")) ? group.value(QStringLiteral("isLeader")).toBool() : group.value(QStringLiteral("leader")).toBool();
    auto* row = new AddrBookGroupItem(id, name, leader, false, nullptr);
    row->setParent(m_list);
    // The kind in front sends a click to openGroupRow: id 7 and name Sales give
    // "group$$$7$$$Sales".
    row->setObjectName(QStringLiteral("group$$$%1$$$%2").arg(id, name));
    auto* item = new QListWidgetItem();
    item->setSizeHint(QSize(300, 45));
    m_list->addItem(item);
    m_list->setItemWidget(item, row);
}

void AddrBookMultiSelect::showMembers(const HttpAnswer& answer)
{
    qvmSDKLog::write(QStringLiteral("[ENTERPRISE][AddrBookMultiSelect][handleHttpResponse]人员或搜索结果展示"));
    const QJsonObject page = answer.json();
    const int answered = page.value(QStringLiteral("page")).toInt();
    const QJsonArray results = page.value(QStringLiteral("results")).toArray();
    m_total = page.value(QStringLiteral("total")).toInt();
    // Rounded up: a total of 120 at 50 a page makes 2 full pages and 1 for the remaining 20, so 3.
    const int pages = m_total / m_pageSize + (m_total % m_pageSize ? 1 : 0);
    // An answer for a page past the last one is ignored, such as page 4 of 3. A total of 0 skips
    // this test, so that an empty result still reaches showNoRows.
    if (m_total != 0 && pages < answered)
        return;
    m_page = answered;
    // The rows about to be added are not covered by an earlier select-all, so its tick goes.
    ui->checkBox_all->setState(CheckBox::Unchecked, false);
    if (results.isEmpty()) {
        ui->checkBox_all->hide();
        showNoRows();
        return;
    }
    ui->stackedWidget->setCurrentIndex(1);
    ui->checkBox_all->setVisible(!m_searchMode);
    // Moves on only when the answer brought rows; after an empty one m_page still names the same
    // page.
    ++m_page;
    addMemberRows(membersOf(results), m_category);
}

void AddrBookMultiSelect::showCompanyGroups(const HttpAnswer& answer)
{
    qvmSDKLog::write(QStringLiteral("[ENTERPRISE][AddrBookMultiSelect][handleHttpResponse]企业群组列表展示"));
    showDirectory(answer.dataArray(), QStringLiteral(":/res/main/addrBook/mygroup.png"), "orgGroupId", "orgGroupName");
}

void AddrBookMultiSelect::showCompanies(const HttpAnswer& answer)
{
    m_page = answer.json().value(QStringLiteral("page")).toInt();
    showDirectory(answer.json().value(QStringLiteral("results")).toArray(), QStringLiteral(":/res/main/addrBook/company.png"), "enterpriseId",
                  "enterpriseName");
}

// Unlike showDepartments, no member request follows, so an empty answer can go straight to
// showNoRows.
void AddrBookMultiSelect::showDirectory(const QJsonArray& rows, const QString& icon, const char* idKey, const char* nameKey)
{
    if (rows.isEmpty()) {
        showNoRows();
        return;
    }
    ui->stackedWidget->setCurrentIndex(1);
    addDirectoryRows(rows, icon, idKey, nameKey);
}

// The rows of a directory answer at the top of the list, each with its id and name under these keys.
void AddrBookMultiSelect::addDirectoryRows(const QJsonArray& rows, const QString& icon, const char* idKey, const char* nameKey)
{
    // Inserting at index k keeps the answer's order and pushes rows already there down: two rows
    // answered take places 0 and 1 above the rest.
    for (int k = 0; k < rows.size(); ++k) {
        const QJsonObject o = rows.at(k).toObject();
        addDirectoryRow(k, icon, o.value(QLatin1String(idKey)).toString(), o.value(QLatin1String(nameKey)).toString());
    }
}

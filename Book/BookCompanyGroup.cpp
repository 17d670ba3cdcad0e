/*
 * Lets the user walk from enterprise groups down to the members of a department, one list level at
 * a time. A row click or a breadcrumb click sets the level and its ids, calls beginLevel to drop
 * the old level's state, and then sends the requests. Answers return through handleHttpResponse,
 * are routed by their tag, and end in addRow or appendMembers. Below the enterprise list,
 * departments and members are gathered in m_pair and drawn together; later member pages are
 * fetched by scrolling and appended alone.
 */
#include "Book/BookCompanyGroup.h"

#include "Book/AddrBookTools.h"
#include "Book/DetailContact1.h"
#include "Book/DirBottons.h"
#include "Book/DirButton.h"
#include "Book/EnterpriseContactBean.h"
#include "Book/ItemContact.h"
#include "Book/ItemGroup.h"
#include "DataCenter.h"
#include "QsLog/Logger.h"
#include "Services/ShellServices.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/RequestOptions.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/net/ServicePaths.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/DialogHost.h"
#include "Tools/widgets/SidePanel.h"
#include "translation/translateText.h"

#include "ui_BookCompanyGroup.h"
#include "Tools/list/ScrollBarStyle.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QScrollBar>

namespace {
// These four tags go out with the requests and pick the route when the answer returns, so each
// must differ from the others.
const QString kBookCompanyGroupGroups = QStringLiteral("COMPANYGROUPLIST");
const QString kEnterprises = QStringLiteral("COMPANYLIST");
const QString kBookCompanyGroupDepartments = QStringLiteral("DEPARTMENTS");
const QString kBookCompanyGroupMembers = QStringLiteral("MEMBERS");
// Separates kind, id and the rest in a row's object name, as in "department$$$17$$$Sales". The
// rows write it out literally, so a change here must be made in appendMembers and addRow too.
const QString kSeparator = QStringLiteral("$$$");
// The department id that stands for an enterprise's top level, in the request path as well as in
// the checks that skip the member list.
const QString kBookCompanyGroupTop = QStringLiteral("0");
constexpr int kBookCompanyGroupCardWidth = 375;
} // namespace

BookCompanyGroup::BookCompanyGroup(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::BookCompanyGroupClass>())
{
    qRegisterMetaType<BookCompanyGroupType>("BookCompanyGroupType");
    ui->setupUi(this);
    ScrollBarStyle::apply(ui->listWidget);
    ui->listWidget->setFocusPolicy(Qt::NoFocus);

    requester_ = new HttpRequrest(this);
    connect(requester_, &HttpRequrest::response, this, &BookCompanyGroup::handleHttpResponse);
    // Failures enter by the same slot as answers, so that the onFailure handlers below can run.
    connect(requester_, &HttpRequrest::requestFail, this, &BookCompanyGroup::handleHttpResponse);
    // Answers of a level the user has left are dropped; transfer failures, 403 and 404 were told by the
    // common toast. A failed half still completes the pair.
    m_answers.on(kBookCompanyGroupGroups, this, &BookCompanyGroup::showGroups).currentBy(m_levels).logsUntoldFailure();
    // The flag is released on failure too; otherwise scrollChanged would refuse to ask for another
    // page on this level.
    m_answers.on(kEnterprises, this, &BookCompanyGroup::showEnterprises).currentBy(m_levels).logsUntoldFailure().onFailure([this](const HttpAnswer&) {
        m_pageOut = false;
    });
    m_answers.on(kBookCompanyGroupDepartments, [this](const HttpAnswer& answer) { storeHalf(AnswerPair::kDepartments, QJsonDocument(answer.dataArray())); })
        .currentBy(m_levels)
        .logsUntoldFailure()
        .onFailure([this](const HttpAnswer&) { storeHalf(AnswerPair::kDepartments, QJsonDocument()); });
    m_answers.on(kBookCompanyGroupMembers, this, &BookCompanyGroup::membersAnswered)
        .currentBy(m_levels)
        .logsUntoldFailure()
        .onFailure([this](const HttpAnswer&) {
            // Mirrors requestMemberList, which raises the flag for a later page but not for the
            // pair's half. When no pair is awaited, the storeHalf call below has no effect.
            if (!m_pair.awaiting())
                m_pageOut = false;
            storeHalf(AnswerPair::kMembers, QJsonDocument());
        });
    connect(ui->listWidget->verticalScrollBar(), &QScrollBar::valueChanged, this, &BookCompanyGroup::scrollChanged);
    connect(ui->company_name, &DirBottons::buttonClickSignal, this, &BookCompanyGroup::departmentBtnClick);
    ui->company_name->m_fontSize = 14;
    ui->company_name->setBarWidth(623);

    detailCard_ = new DetailContact1(this);
    detailCard_->setEditVisible(false);
    m_cardPlace = new SidePanel(detailCard_, this, kBookCompanyGroupCardWidth);
    m_cardPlace->useHostHeight();

    ui->label->setText(translateText(QStringLiteral("企业群组")));
    ui->label_3->setText(translateText(QStringLiteral("用户名称")));
    ui->label_4->setText(translateText(QStringLiteral("用户号码")));
    ui->label_5->setText(translateText(QStringLiteral("暂无人员信息")));
    // Comes last because it hides detailCard_, which has to exist by then.
    resetData();
}

BookCompanyGroup::~BookCompanyGroup() = default;

QListWidget* BookCompanyGroup::listWidget() const { return ui->listWidget; }

// Splits at the first two separators and gives three fields whatever the input, so callers may
// read at(2) unchecked. "department$$$17$$$A$$$B" gives "department", "17" and "A$$$B"; a name
// without a separator gives itself and two empty fields.
QStringList BookCompanyGroup::rowFields(const QString& objectName)
{
    const int first = objectName.indexOf(kSeparator);
    const int second = first < 0 ? -1 : objectName.indexOf(kSeparator, first + kSeparator.size());
    if (first < 0)
        return {objectName, QString(), QString()};
    if (second < 0)
        return {objectName.left(first), objectName.mid(first + kSeparator.size()), QString()};
    return {objectName.left(first), objectName.mid(first + kSeparator.size(), second - first - kSeparator.size()),
            objectName.mid(second + kSeparator.size())};
}

void BookCompanyGroup::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The panel is placed anew on resizing, since it takes its height from this widget.
    m_cardPlace->place();
}

// Has to run before the new level's requests are sent: they join m_levels at its current step, and
// a later call would make their own answers stale.
void BookCompanyGroup::beginLevel()
{
    m_levels.invalidate();
    // Answers made stale above are dropped before their handlers run, so the page flag and the
    // pair must be reset here.
    m_pageOut = false;
    m_pair.clear();
    // With a total of 0 and page 1, scrollChanged stops at (1 - 1) * 50 >= 0, so scroll bar
    // changes caused by emptying the list request nothing.
    m_total = 0;
    page_ = 1;
    ui->listWidget->clear();
    ui->listWidget->scrollToTop();
    ui->stackedWidget->setCurrentIndex(1);
}

// Returns to the group level with no ids, no breadcrumb and no card, and sends no request;
// showEnterpriseGroups loads the list afterwards.
void BookCompanyGroup::resetData()
{
    beginLevel();
    departmentId_ = kBookCompanyGroupTop;
    enterpriseId_.clear();
    orgGroupId_.clear();
    queryListType_ = TypeOrgGroups;
    ui->company_name->clear();
    ui->widget_list_title->hide();
    ui->line_2->hide();
    detailCard_->hide();
}

// Expects the empty state resetData leaves: it starts no new level and does not empty the list
// itself.
void BookCompanyGroup::showEnterpriseGroups()
{
    auto* root = new DirButton();
    root->setText(translateText(QStringLiteral("企业群组")));
    // The first crumb needs no id, because the group list is requested without one; its data is
    // the level to return to.
    root->setKey(QString());
    root->setData(int(TypeOrgGroups));
    ui->company_name->updateButtons(root);
    ui->listWidget->scrollToTop();
    requestGroupList();
}

void BookCompanyGroup::post(const QString& url, const QJsonObject& body, const QString& tag)
{
    if (url.isEmpty())
        return;
    // Failures the request layer tells itself still come back: a pair must not wait for ever.
    requester_->post(url, body, tag, false, RequestOptions().failuresToOwner().join(m_levels).release());
}

void BookCompanyGroup::requestGroupList() { post(ServiceAddress::api(ServicePaths::contactOrgGroupList), QJsonObject{}, kBookCompanyGroupGroups); }

void BookCompanyGroup::requestEnterpriseList()
{
    // Keeps scrollChanged from asking for the same page again while this one is under way.
    m_pageOut = true;
    // The page size written here must stay equal to pageSize_, with which acceptPage and
    // scrollChanged work out the page count.
    post(ServiceAddress::current().path(ServicePaths::contactEnterprise).segment(orgGroupId_).path(QStringLiteral("/list")).toString(),
         QJsonObject{{QStringLiteral("keyword"), QString()}, {QStringLiteral("page"), page_}, {QStringLiteral("pageSize"), 50}}, kEnterprises);
}

// The path names group, enterprise and department in that order, so all three ids must be set
// first; for an enterprise's top level the last one is "0".
void BookCompanyGroup::requestDepartmentList()
{
    post(ServiceAddress::current()
             .path(ServicePaths::contactDepartment)
             .segments({orgGroupId_, enterpriseId_, departmentId_})
             .path(QStringLiteral("/list"))
             .toString(),
         QJsonObject{}, kBookCompanyGroupDepartments);
}

void BookCompanyGroup::requestMemberList()
{
    // The pair's first member page is guarded by awaiting() instead, which scrollChanged checks as
    // well.
    if (!m_pair.awaiting())
        m_pageOut = true;
    post(ServiceAddress::current()
             .path(ServicePaths::contactUser)
             .segments({orgGroupId_, enterpriseId_, departmentId_})
             .path(QStringLiteral("/list"))
             .toString(),
         QJsonObject{{QStringLiteral("page"), page_}, {QStringLiteral("pageSize"), pageSize_}}, kBookCompanyGroupMembers);
}

void BookCompanyGroup::startPair()
{
    // The top level of an enterprise has departments only: its member half counts as there.
    m_pair.await(departmentId_ != kBookCompanyGroupTop);
    requestDepartmentList();
    if (departmentId_ != kBookCompanyGroupTop)
        requestMemberList();
}

void BookCompanyGroup::on_listWidget_itemClicked(QListWidgetItem* item)
{
    QWidget* row = ui->listWidget->itemWidget(item);
    if (!row)
        return;
    // The fields are copied out of the row here, since beginLevel below clears the list and the
    // row with it.
    const QStringList parts = rowFields(row->objectName());
    if (ShellServices* shell = ShellServices::current())
        shell->hideFloatWidgets();
    if (parts.at(0) == QLatin1String("contact")) {
        APP_LOG(LOG_INFO, QStringLiteral("params[2]: %1").arg(parts.at(2)));
        auto* contactRow = qobject_cast<ItemContact*>(row);
        // The third field of a contact row holds the record's isInvite as text; "false" ends in
        // the toast and opens no card.
        if (parts.at(2) == QLatin1String("false") || !contactRow) {
            ui->listWidget->clearSelection();
            Utils::showToast(translateText(QStringLiteral("您的权限不足")), DialogHost::window());
            return;
        }
        EnterpriseContactBean contact = contactRow->contact();
        // The card asks the member's details with the path's ids, whatever the record came with.
        contact.orgGroupId = orgGroupId_;
        contact.enterpriseId = enterpriseId_;
        m_cardPlace->place();
        detailCard_->raise();
        detailCard_->setEditVisible(false);
        detailCard_->setContact(contact);
        detailCard_->setEditVisible(false);
        return;
    }
    if (parts.at(0) != QLatin1String("department"))
        return;
    // Each click goes one level down, and a department leads to another department, however deep.
    // From the group list, a click on "department$$$7$$$North" moves to TypeEnterprises, sets
    // orgGroupId_ to "7" and adds the crumb ">North".
    const BookCompanyGroupType next = queryListType_ == TypeOrgGroups      ? TypeEnterprises
                                      : queryListType_ == TypeEnterprises ? TypeEnterpriseRoot
                                                                          : TypeDepartment;
    queryListType_ = next;
    APP_LOG(LOG_INFO, QStringLiteral("queryListType_: %1").arg(int(next)));
    if (next == TypeDepartment) {
        departmentId_ = parts.at(1);
    } else if (next == TypeEnterpriseRoot) {
        enterpriseId_ = parts.at(1);
        // A newly entered enterprise starts at its top level; the id of a department visited
        // earlier would otherwise stay in the request path.
        departmentId_ = kBookCompanyGroupTop;
    } else {
        orgGroupId_ = parts.at(1);
    }
    beginLevel();
    ui->widget_list_title->show();
    ui->line_2->show();
    auto* crumb = new DirButton();
    crumb->setKey(parts.at(1));
    crumb->setText(QStringLiteral(">%1").arg(parts.at(2)));
    // The crumb carries the level it opens, and its key the id, which is what departmentBtnClick
    // needs to come back here.
    crumb->setData(int(next));
    ui->company_name->updateButtons(crumb);
    if (next == TypeEnterprises)
        requestEnterpriseList();
    else
        startPair();
}

// Goes back to a crumb's level by replacing that level's id. The ids above it still hold from the
// way down: returning to an enterprise sets enterpriseId_ and keeps orgGroupId_.
void BookCompanyGroup::departmentBtnClick(const QString& key, const QVariant& data)
{
    APP_LOG(LOG_INFO, QStringLiteral("departmentBtnClick() data id: %1, option:%2").arg(key, data.toString()));
    beginLevel();
    ui->widget_list_title->show();
    ui->line_2->show();
    // Clamped before the cast, so 7 becomes 3; data that is no number reads as 0.
    queryListType_ = BookCompanyGroupType(qBound(0, data.toInt(), 3));
    switch (queryListType_) {
    case TypeOrgGroups:
        requestGroupList();
        break;
    case TypeEnterprises:
        orgGroupId_ = key;
        requestEnterpriseList();
        break;
    case TypeEnterpriseRoot:
        enterpriseId_ = key;
        departmentId_ = kBookCompanyGroupTop;
        startPair();
        break;
    case TypeDepartment:
        departmentId_ = key;
        startPair();
        break;
    }
}

// Asks for the next page once the bar reaches its end, unless the list is empty or a page or pair
// is still under way.
void BookCompanyGroup::scrollChanged(int value)
{
    if (value != ui->listWidget->verticalScrollBar()->maximum() || ui->listWidget->count() == 0 || m_pageOut || m_pair.awaiting())
        return;
    // page_ is the next page to ask for. With a total of 120 and 50 a page, page 3 is still
    // requested (100 < 120), while page 4 is not (150 >= 120).
    if ((page_ - 1) * pageSize_ >= m_total)
        return;
    // The group list is not paged, and an enterprise's top level has no members of its own.
    if (queryListType_ == TypeEnterprises)
        requestEnterpriseList();
    else if (queryListType_ == TypeDepartment && departmentId_ != kBookCompanyGroupTop)
        requestMemberList();
}

void BookCompanyGroup::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap option)
{
    m_answers.dispatch(code, body, tag, option);
}

void BookCompanyGroup::membersAnswered(const HttpAnswer& answer)
{
    // The pair's half and later pages share one tag, so the awaiting state tells them apart: a
    // half waits for the departments, a later page is appended at once.
    if (m_pair.awaiting()) {
        storeHalf(AnswerPair::kMembers, QJsonDocument(answer.json()));
        return;
    }
    m_pageOut = false;
    appendMembers(QJsonDocument(answer.json()));
    updateListState();
}

void BookCompanyGroup::showGroups(const HttpAnswer& answer)
{
    const QJsonArray groups = answer.dataArray();
    for (int i = 0; i < groups.size(); ++i) {
        const QJsonObject g = groups.at(i).toObject();
        addRow(i, QStringLiteral(":/res/main/addrBook/mygroup.png"), g.value(QStringLiteral("orgGroupId")).toString(),
               g.value(QStringLiteral("orgGroupName")).toString());
    }
    updateListState();
}

void BookCompanyGroup::showEnterprises(const HttpAnswer& answer)
{
    m_pageOut = false;
    QJsonArray results;
    // With a total of 0 there are 0 pages, so page 1 is refused and the view stays as beginLevel
    // left it.
    if (!acceptPage(answer.json(), &results))
        return;
    for (const QJsonValue& v : results) {
        const QJsonObject e = v.toObject();
        // Inserting at the current count puts a later page below the rows already shown.
        addRow(ui->listWidget->count(), QStringLiteral(":/res/main/addrBook/company.png"), e.value(QStringLiteral("enterpriseId")).toString(),
               e.value(QStringLiteral("enterpriseName")).toString());
    }
    updateListState();
}

bool BookCompanyGroup::acceptPage(const QJsonObject& page, QJsonArray* results)
{
    // The answer's own page number replaces page_, so counting goes on from what the service
    // returned.
    page_ = page.value(QStringLiteral("page")).toInt();
    m_total = page.value(QStringLiteral("total")).toInt();
    // Rounds up: 120 rows at 50 a page give 2 full pages and 1 for the remaining 20.
    const int pages = m_total / pageSize_ + (m_total % pageSize_ ? 1 : 0);
    if (page_ > pages)
        return false;
    *results = page.value(QStringLiteral("results")).toArray();
    // A page without rows leaves page_ where it is, so the same page may be asked for again.
    if (!results->isEmpty())
        ++page_;
    return true;
}

void BookCompanyGroup::storeHalf(const QString& key, const QJsonDocument& doc)
{
    if (m_pair.store(key, doc))
        pairDisplay();
}

void BookCompanyGroup::pairDisplay()
{
    // Taking both halves leaves the pair empty for the next level. A half that failed or was not
    // requested comes out as an empty document and adds no rows.
    const QList<AnswerPair::Department> departments = m_pair.takeDepartments();
    const QJsonDocument members = m_pair.take(AnswerPair::kMembers);
    // Departments first, whichever half came first.
    for (int i = 0; i < departments.size(); ++i)
        addRow(i, QStringLiteral(":/res/main/addrBook/department.png"), departments.at(i).id, departments.at(i).name);
    appendMembers(members);
    updateListState();
}

void BookCompanyGroup::appendMembers(const QJsonDocument& doc)
{
    // Members belong to the two levels inside an enterprise; on the others the answer is ignored.
    if (queryListType_ != TypeEnterpriseRoot && queryListType_ != TypeDepartment)
        return;
    const QJsonObject page = doc.object();
    QJsonArray results;
    // An empty object is turned away before acceptPage, which would read its missing fields as 0
    // and overwrite page_ and m_total.
    if (page.isEmpty() || !acceptPage(page, &results))
        return;
    // The items are made in one go and get their widgets in the loop; first + i is right because
    // nothing else is inserted in between.
    const int first = AddrBookTools::appendBlankRows(ui->listWidget, results.size());
    for (int i = 0; i < results.size(); ++i) {
        const EnterpriseContactBean contact(results.at(i).toObject());
        QListWidgetItem* item = ui->listWidget->item(first + i);
        item->setSizeHint(QSize(600, 54));
        auto* row = new ItemContact(ui->listWidget);
        row->setFixedHeight(54);
        row->setCheckBoxVisible(false);
        row->setContact(contact.userId, contact);
        // Read back by rowFields on a click: user 42 with isInvite set becomes
        // "contact$$$42$$$true".
        row->setObjectName(QStringLiteral("contact$$$%1$$$%2").arg(contact.userId, contact.isInvite ? QStringLiteral("true") : QStringLiteral("false")));
        ui->listWidget->setItemWidget(item, row);
    }
}

void BookCompanyGroup::addRow(int at, const QString& icon, const QString& id, const QString& name)
{
    auto* item = new QListWidgetItem();
    item->setSizeHint(QSize(600, 54));
    // The item has to be in the list before setItemWidget can attach a widget to it.
    ui->listWidget->insertItem(at, item);
    auto* row = new ItemGroup(ui->listWidget);
    row->setIcon(icon);
    row->setText(name);
    // Groups, enterprises and departments all get the kind "department"; the click handler tells
    // them apart by queryListType_. Both values are filled in by one arg call, so a "%2" inside
    // the id is not taken for a placeholder.
    row->setObjectName(QStringLiteral("department$$$%1$$$%2").arg(id, name));
    ui->listWidget->setItemWidget(item, row);
}

void BookCompanyGroup::updateListState()
{
    const bool rows = ui->listWidget->count() > 0;
    // The columns' names ("user name", "user number") head a list of people: over groups, companies and
    // departments alone they would name what is not there.
    bool people = false;
    // Stops at the first contact row. With 3 departments and 2 members it is found at row 3; with
    // departments alone the title stays hidden while line_2 is shown.
    for (int i = 0; i < ui->listWidget->count() && !people; ++i)
        people = qobject_cast<ItemContact*>(ui->listWidget->itemWidget(ui->listWidget->item(i))) != nullptr;
    ui->widget_list_title->setVisible(people);
    ui->line_2->setVisible(rows);
    ui->stackedWidget->setCurrentIndex(rows ? 0 : 1);
}

/*
 * Lists address-book search hits by category, or a single row for a network-wide search.
 * setSearchData stores the four result lists and rebuild turns them into title, contact and "more"
 * rows, limited per category by m_shown. A "more" click raises that limit and rebuilds everything
 * from the stored lists, without a new search. Each contact row carries its kind as object name,
 * which typeOfRow translates back when the row is clicked, so the names in kCategories and
 * typeOfRow must agree.
 */
#include "Book/SearchListWidget.h"

#include "Book/AddrBookGlobalSearchItem.h"
#include "Book/SearchContactMore.h"
#include "Book/SearchContactTitle.h"
#include "Book/SearchItemContact.h"
#include "DataCenter.h"
#include "Services/ShellServices.h"
#include "Tools/list/MListWidget.h"
#include "Tools/widgets/DialogHost.h"
#include "Tools/widgets/TipsDlg.h"
#include "translation/translateText.h"

#include "ui_SearchListWidget.h"
#include "Tools/list/ScrollBarStyle.h"

#include <QCoreApplication>
#include <QListWidgetItem>
#include <QScrollBar>

namespace {

const int kFirstShown = 3;
const int kStep = 3;
const int kSearchListWidgetRowWidth = 180;
const int kSearchListWidgetRowHeight = 56;

struct Category
{
    const char* key;
    const char* title;
    const char* rowName;
    int titleHeight;
};

// The array order is the order on screen. The keys must match those in categorySize and rebuild,
// where an unknown key counts as empty and gets no rows.
const Category kCategories[] = {
    {"my", "常用联系人", "MYCONTACT", 37},
    {"enterprise", "企业通讯录", "ENTERPRISE", 37},
    {"group", "群组通讯录", "GROUP", 43},
    {"orgEnterprise", "企业群组", "ENTERPRISEGROUP", 37},
};

void registerContactType()
{
    // Registered by name so that the type can travel as an argument of queued signals.
    qRegisterMetaType<AddrBookContactType>("AddrBookContactType");
}
Q_COREAPP_STARTUP_FUNCTION(registerContactType)

} // namespace

SearchListWidget::SearchListWidget(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::SearchListWidget>())
{
    ui->setupUi(this);
    ui->listWidget->setFocusPolicy(Qt::NoFocus);
    ScrollBarStyle::apply(ui->listWidget);
    for (const Category& c : kCategories)
        m_shown.insert(QLatin1String(c.key), kFirstShown);
}

SearchListWidget::~SearchListWidget() = default;

MListWidget* SearchListWidget::list() const { return ui->listWidget; }

AddrBookContactType SearchListWidget::typeOfRow(const QString& objectName)
{
    if (objectName == QLatin1String("MYCONTACT"))
        return MyContact;
    if (objectName == QLatin1String("GROUP"))
        return GroupContact;
    if (objectName == QLatin1String("ENTERPRISE"))
        return EnterpriseContact;
    if (objectName == QLatin1String("ENTERPRISEGROUP"))
        return EnterpriseGroupContact;
    if (objectName == QLatin1String("GLOBALSEARCH"))
        return GlobalSearchContact;
    // An unknown object name is not an error; it falls back to OtherContact.
    return OtherContact;
}

void SearchListWidget::setSearchData(const QString& keyword, const QList<EnterpriseContactBean>& my,
                                     const QList<EnterpriseContactBean>& enterprise, const QList<GroupBean>& group,
                                     const QList<EnterpriseContactBean>& orgEnterprise)
{
    m_keyword = keyword;
    m_my = my;
    m_enterprise = enterprise;
    m_group = group;
    m_orgEnterprise = orgEnterprise;
    // A new search starts collapsed again, whatever was expanded for the previous one.
    for (auto it = m_shown.begin(); it != m_shown.end(); ++it)
        it.value() = kFirstShown;
    rebuild();
}

// Only the rows go; the stored lists and m_shown stay until the next setSearchData.
void SearchListWidget::clearResults() { ui->listWidget->clear(); }

void SearchListWidget::addRow(QWidget* row, int height)
{
    // Constructing the item with the list appends it there, so rows appear in the order of the
    // addRow calls. The list then owns both the item and the row widget.
    auto* item = new QListWidgetItem(ui->listWidget);
    item->setSizeHint(QSize(kSearchListWidgetRowWidth, height));
    ui->listWidget->setItemWidget(item, row);
}

void SearchListWidget::showGlobalSearchItem(const QString& number)
{
    // Kept because a click on this row emits m_keyword as the number to search for.
    m_keyword = number;
    ui->listWidget->clear();
    auto* row = new AddrBookGlobalSearchItem(ui->listWidget);
    row->setSearchText(number);
    addRow(row, kSearchListWidgetRowHeight);
}

void SearchListWidget::showGlobalSearchResult(const EnterpriseContactBean& contact)
{
    ui->listWidget->clear();
    auto* row = new SearchItemContact(ui->listWidget);
    row->setContact(contact);
    // Without this name a click would be reported as OtherContact.
    row->setObjectName(QStringLiteral("GLOBALSEARCH"));
    addRow(row, kSearchListWidgetRowHeight);
}

int SearchListWidget::categorySize(const QString& category) const
{
    if (category == QLatin1String("my"))
        return m_my.size();
    if (category == QLatin1String("enterprise"))
        return m_enterprise.size();
    if (category == QLatin1String("group"))
        return m_group.size();
    if (category == QLatin1String("orgEnterprise"))
        return m_orgEnterprise.size();
    return 0;
}

void SearchListWidget::rebuild()
{
    // Rows taken out here may be inside their own click (a "more" button): the list deletes item widgets
    // later, once the event that started the rebuild has been handled.
    ui->listWidget->clear();
    SearchContactMore* lastMore = nullptr;
    for (const Category& c : kCategories) {
        const QString key = QLatin1String(c.key);
        const int total = categorySize(key);
        // A category without hits gets no title either.
        if (total == 0)
            continue;
        auto* title = new SearchContactTitle(ui->listWidget);
        // The count is the full total, not the number of visible rows: 12 hits give "(12)" above
        // the first three.
        title->setTitle(translateText(QString::fromUtf8(c.title)) + QStringLiteral(" (%1)").arg(total));
        addRow(title, c.titleHeight);

        // The limit starts at 3 even for smaller categories, so with 2 hits the minimum keeps the
        // index within the list.
        const int shown = qMin(m_shown.value(key), total);
        for (int i = 0; i < shown; ++i) {
            auto* row = new SearchItemContact(ui->listWidget);
            if (key == QLatin1String("my")) {
                row->setContact(m_my.at(i));
            } else if (key == QLatin1String("enterprise")) {
                row->setContact(m_enterprise.at(i));
                row->setTag(m_enterprise.at(i).departmentName);
            } else if (key == QLatin1String("group")) {
                row->setGroupContact(m_group.at(i));
                row->setTag(m_group.at(i).groupName);
            } else {
                row->setContact(m_orgEnterprise.at(i));
                row->setTag(m_orgEnterprise.at(i).enterpriseName);
            }
            row->setObjectName(QLatin1String(c.rowName));
            addRow(row, kSearchListWidgetRowHeight);
        }
        // With 3 hits and a limit of 3 there is nothing left to reveal, so no "more" row is added.
        if (m_shown.value(key) < total) {
            auto* more = new SearchContactMore(ui->listWidget);
            more->setCategory(key);
            // The key is captured by value, as the loop variable is gone by the time of the click.
            connect(more, &SearchContactMore::btnClickedSignal, this, [this, key] { showMore(key); });
            addRow(more, kSearchListWidgetRowHeight);
            lastMore = more;
        }
    }
    // Only the last "more" row loses its line, even if a fully shown category follows it.
    if (lastMore)
        lastMore->hideSeparator();
}

void SearchListWidget::showMore(const QString& category)
{
    const int total = categorySize(category);
    int& shown = m_shown[category];
    // With 8 hits the limit goes 3, 6, 8: first 8 > 6 allows a full step, then 8 > 9 fails and the
    // total is taken. With exactly 6 hits the first click already gives 6.
    shown = total > shown + kStep ? shown + kStep : total;
    rebuild();
}

void SearchListWidget::on_listWidget_itemClicked(QListWidgetItem* item)
{
    // Guards against a null item and against an item that has no row widget.
    QWidget* widget = item ? ui->listWidget->itemWidget(item) : nullptr;
    if (!widget)
        return;
    if (auto* row = qobject_cast<SearchItemContact*>(widget)) {
        const AddrBookContactType type = typeOfRow(row->objectName());
        bool mayOpen = false;
        QVariant record;
        // Group rows were filled through setGroupContact, so their data is in groupContact(). The
        // variant therefore holds a GroupBean for GroupContact and an EnterpriseContactBean
        // otherwise; receivers must check the type before unpacking it.
        if (type == GroupContact) {
            const GroupBean member = row->groupContact();
            mayOpen = member.isInvite;
            record = QVariant::fromValue(member);
        } else {
            const EnterpriseContactBean contact = row->contact();
            mayOpen = contact.isInvite;
            record = QVariant::fromValue(contact);
        }
        // isInvite of the record decides: when it is false the user sees a toast about missing
        // permission and no signal is sent.
        if (mayOpen) {
            emit searchGlobalDetailWidgetSignal(record, type);
        } else {
            auto* toast = new TipsDlg(translateText(QStringLiteral("您的权限不足")), DialogHost::window());
            toast->show();
        }
        return;
    }
    // Title and "more" rows match neither cast, so a click on them does nothing here; the "more"
    // button has its own signal.
    if (qobject_cast<AddrBookGlobalSearchItem*>(widget))
        emit searchGlobalUnique(m_keyword);
}

void SearchListWidget::on_listWidget_clickNoDataItem()
{
    // current() may be null, in which case the click on the empty area has no effect.
    if (ShellServices* shell = ShellServices::current())
        shell->hideFloatWidgets();
}

/*
 * Asks the service for the user's groups and lists them in two sections, created and joined, each
 * under a header. requestGroups clears the list and posts, and showGroups appends what the answer
 * holds. Each group row can ask for a reload, which runs requestGroups again, and m_lists makes
 * sure that only the latest request fills the list. A click on a row is passed on with the group's
 * id, name and leader flag.
 */
#include "Book/AddrBookGroupList.h"

#include "Book/AddrBookGroupItem.h"
#include "DataCenter.h"
#include "Services/ShellServices.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/RequestOptions.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/net/ServicePaths.h"

#include "ui_AddrBookGroupList.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>

namespace {
const QString kAddrBookGroupListList = QStringLiteral("LIST");
constexpr int kWidth = 600;
} // namespace

const QString AddrBookGroupList::kHeaderStyleA =
    QStringLiteral("border-bottom:1px solid rgba(142,152,180,0.25);padding-bottom:8px;width: 72px;height: 20px;font-size: 12px;"
                   "font-weight: 400;color: #8E98B4;line-height: 20px;");
const QString AddrBookGroupList::kHeaderStyleB =
    QStringLiteral("border-bottom:1px solid rgba(142,152,180,0.25);padding-top:40px;width: 72px;height: 20px;font-size: 12px;"
                   "font-weight: 400;color: #8E98B4;line-height: 20px;");

AddrBookGroupList::AddrBookGroupList(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::AddrBookGroupList>())
{
    ui->setupUi(this);
    ui->listWidget->setFocusPolicy(Qt::NoFocus);
    m_request = new HttpRequrest(this);
    connect(m_request, &HttpRequrest::response, this, &AddrBookGroupList::handleHttpResponse);
    connect(m_request, &HttpRequrest::requestFail, this, &AddrBookGroupList::handleHttpResponse);
    // A reload makes the answer of the list before obsolete: its rows would come twice.
    m_answers.on(kAddrBookGroupListList, this, &AddrBookGroupList::showGroups).logsFailure().currentBy(m_lists);
    m_answers.otherwise().logsFailure();
}

AddrBookGroupList::~AddrBookGroupList() = default;

QListWidget* AddrBookGroupList::listWidget() const { return ui->listWidget; }

// The list is emptied when the request goes out, because showGroups only appends and clears
// nothing itself.
void AddrBookGroupList::requestGroups(bool nextPage)
{
    if (!nextPage) {
        ui->listWidget->clear();
        ui->listWidget->scrollToTop();
    }
    const QString url = ServiceAddress::api(ServicePaths::contactGroupList);
    m_request->post(url, QJsonObject{{QStringLiteral("page"), 1}, {QStringLiteral("pageSize"), 50}}, kAddrBookGroupListList, false,
                    RequestOptions().stamp(m_lists).release());
}

void AddrBookGroupList::addHeader(const QString& text, int height, const QString& style)
{
    auto* item = new QListWidgetItem(ui->listWidget);
    item->setSizeHint(QSize(kWidth, height));
    // Enabled but without the selectable flag, so a header cannot be selected like a group.
    item->setFlags(Qt::ItemIsEnabled);
    auto* label = new QLabel(text);
    label->setParent(ui->listWidget);
    label->setStyleSheet(style);
    ui->listWidget->setItemWidget(item, label);
}

void AddrBookGroupList::addGroups(const QJsonArray& groups)
{
    for (const QJsonValue& v : groups) {
        const QJsonObject g = v.toObject();
        const QString id = g.value(QStringLiteral("groupId")).toString();
        const QString name = g.value(QStringLiteral("groupName")).toString();
        // Only a JSON boolean says "leader".
        const bool leader = g.value(QStringLiteral("isLeader")).toBool(false);
        auto* item = new QListWidgetItem(ui->listWidget);
        auto* row = new AddrBookGroupItem(id, name, leader, true);
        row->setParent(ui->listWidget);
        // The reload clears the list that holds the emitting row, so a row must not count on
        // staying after this signal. With this as context the connection ends with the list.
        connect(row, &AddrBookGroupItem::updateParentList, this, [this] { requestGroups(false); });
        // Joins id, name and leader flag: group 7 named Team and led by the user becomes
        // item_7_Team_1.
        row->setObjectName(QStringLiteral("item_%1_%2_%3").arg(id, name, QString::number(leader ? 1 : 0)));
        item->setSizeHint(QSize(kWidth, 55));
        ui->listWidget->setItemWidget(item, row);
    }
}

void AddrBookGroupList::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options)
{
    m_answers.dispatch(code, body, tag, options);
}

// Either section may be missing, and a missing array reads as empty, so its header is left out.
// Two created and three joined groups give seven items: a header, two rows, a header and three
// rows.
void AddrBookGroupList::showGroups(const HttpAnswer& answer)
{
    const QJsonArray created = answer.json().value(QStringLiteral("createGroupList")).toArray();
    const QJsonArray joined = answer.json().value(QStringLiteral("joinGroupList")).toArray();
    if (!created.isEmpty()) {
        addHeader(tr("我创建的群组"), 26, kHeaderStyleA);
        addGroups(created);
    }
    if (!joined.isEmpty()) {
        // The joined header stands first when nothing was created and then takes the low form.
        // Below created groups it is 68 high instead of 26, which makes room for the 40px top
        // padding in kHeaderStyleB that sets the sections apart.
        if (created.isEmpty())
            addHeader(tr("我加入的群组"), 26, kHeaderStyleA);
        else
            addHeader(tr("我加入的群组"), 68, kHeaderStyleB);
        addGroups(joined);
    }
    // Sent after every list that is read, with false as well as true, so a receiver can also take
    // back an empty page shown earlier.
    emit setEmptyPage(created.isEmpty() && joined.isEmpty());
}

void AddrBookGroupList::on_listWidget_itemClicked(QListWidgetItem* item)
{
    if (ShellServices* shell = ShellServices::current())
        shell->hideFloatWidgetsAwayFromCursor();
    // The row keeps its values; its object name only shows them.
    if (auto* row = qobject_cast<AddrBookGroupItem*>(ui->listWidget->itemWidget(item)))
        emit itemClicked(row->groupId(), row->groupName(), row->isLeader());
}

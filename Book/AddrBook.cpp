/*
 * Switches the address book between its categories and runs a delayed contact search over them.
 * Text changes reach searchBtnTextChangeSlot, which starts m_searchTimer; its timeout calls
 * searchContacts, whose post comes back through handleHttpResponse and m_answers to
 * showSearchAnswer. A phone number without hits is offered in the result list, and choosing it
 * starts a second request, searchNetwork, with its own answer path. The sequences m_searches and
 * m_lookups mark requests so that late answers are dropped, so a change that makes an answer
 * obsolete must invalidate the matching one. Content pages and the hit card are created on first
 * use, so their pointers can be null.
 */
#include "Book/AddrBook.h"

#include "Book/AddrBookCommon.h"
#include "Book/AddrBookGroup.h"
#include "Book/AddrBookMyCompany.h"
#include "Book/AddrBookTools.h"
#include "Book/BookCompanyGroup.h"
#include "Book/ContactCall.h"
#include "Book/ContactMultiSelectEmpty.h"
#include "Book/SearchBook.h"
#include "Book/SearchContactDetail.h"
#include "Book/SearchListWidget.h"
#include "Book/SignedInUser.h"
#include "DataCenter.h"
#include "Model/LoginInfoBean.h"
#include "QsLog/Logger.h"
#include "QsLog/qvmSDKLog.h"
#include "Services/ShellServices.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/RequestContext.h"
#include "Tools/net/RequestOptions.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/net/ServicePaths.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/DialogHost.h"
#include "Tools/widgets/LineEditWithIcon.h"
#include "Tools/widgets/QContextMenuEdit.h"
#include "Tools/widgets/SidePanel.h"
#include "Tools/widgets/TipsWidgetSingle.h"
#include "translation/translateText.h"

#include "ui_AddrBook.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>

namespace {
// Module and tag together name the search request, so that cancel can find it again; the tag alone
// decides which m_answers route receives an answer. A tag used in a post therefore needs its route
// in the constructor.
const QString kModule = QStringLiteral("VID_ADDRBOOK");
const QString kList = QStringLiteral("LIST");
const QString kNetwork = QStringLiteral("GLOBALSEARCH_NETWORK");
const QString kLeave = QStringLiteral("GROUP_LEAVE");
const QString kSearchKey = QStringLiteral("book_search_key");
const QString kSearchIcon = QStringLiteral(":/res/main/meet/meet_plan/search.png");
constexpr int kCardWidth = 375;

void addrBookHideFloatWidgets()
{
    if (ShellServices* shell = ShellServices::current())
        shell->hideFloatWidgets();
}

// Without a signed-in record the answer is no, so enterprise hits stay hidden until the user is
// known.
bool mayViewEnterprise()
{
    const LoginInfoBean* user = SignedInUser::record();
    return user && user->userFunction.canEnterpriseContacts;
}

// Builds one T from each element of the array under `key`. A missing key or a value that is not an
// array gives an empty list, so callers need no check of their own.
template <class T>
QList<T> readList(const QJsonObject& answer, const char* key)
{
    QList<T> out;
    for (const QJsonValue& v : answer.value(QLatin1String(key)).toArray())
        out << T(v.toObject());
    return out;
}

// The content page of category `index`, made and put in the stack the first time it is chosen.
template <class Page>
Page* contentPage(Page*& page, AddrBook* book, QStackedWidget* stack, int index)
{
    // The position is clamped to the pages present: choosing category 3 while the stack holds one
    // page puts it at 1, not 3. Positions after the first thus depend on the order of the clicks,
    // which is why these pages are shown by pointer through showContent and only the first by
    // index 0.
    if (!page) {
        page = new Page(book);
        stack->insertWidget(qMin(index, stack->count()), page);
    }
    return page;
}
} // namespace

AddrBook::AddrBook(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::AddrBookClass>())
{
    ui->setupUi(this);
    // The style sheet below selects by this object name, so the two must change together. A
    // QWidget subclass paints a style sheet background only with WA_StyledBackground set.
    setObjectName(QStringLiteral("AddrBook"));
    // The page covers the home page's other pages in the same stack.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#AddrBook{background-color:#FFFFFF;}"));

    // Success and failure both arrive in handleHttpResponse, so the routes below decide by tag and
    // outcome. They are registered before any request can be sent.
    m_request = new HttpRequrest(this);
    connect(m_request, &HttpRequrest::response, this, &AddrBook::handleHttpResponse);
    connect(m_request, &HttpRequrest::requestFail, this, &AddrBook::handleHttpResponse);
    m_answers.on(kList, this, &AddrBook::showSearchPage).logsFailure().currentBy(m_searches).onFailure([](const HttpAnswer&) {
        APP_LOG(LOG_INFO, QStringLiteral("use time:通讯录下查询成员请求=====》失败"));
    });
    m_answers.on(kNetwork, [this](const HttpAnswer& answer) { showNetworkAnswer(answer.json()); }).logsFailure().currentBy(m_lookups);
    m_answers.on(kLeave, [this](const HttpAnswer&) { groupLeft(); }).logsFailure();
    m_answers.otherwise().logsFailure();

    ui->widget_search->setIcon(kSearchIcon);
    ui->widget_search->setPlaceholderText(translateText(QStringLiteral("请输入用户名或3位以上号码")));
    ui->widget_search->lineEdit()->setMaxLength(20);
    connect(ui->widget_search, &LineEditWithIcon::textChangedSingal, this, &AddrBook::searchBtnTextChangeSlot);
    // Return runs the same slot as typing, so it starts the delay afresh instead of searching at
    // once.
    connect(ui->widget_search, &LineEditWithIcon::returnPressedSignal, this, &AddrBook::searchBtnTextChangeSlot);

    // The three left views are added in the order of LeftView, whose values serve as indexes into
    // this stack. A view added between them would shift the later ones and show the wrong page.
    m_searchBook = new SearchBook(ui->stackedWidgetLeft);
    connect(m_searchBook, &SearchBook::btnClickedSignal, this, &AddrBook::searchBookClickedSlot);
    ui->stackedWidgetLeft->addWidget(m_searchBook);
    m_searchList = new SearchListWidget(ui->stackedWidgetLeft);
    connect(m_searchList, &SearchListWidget::searchGlobalDetailWidgetSignal, this, &AddrBook::searchGlobalDetailWidgetSlot);
    connect(m_searchList, &SearchListWidget::searchGlobalUnique, this, &AddrBook::searchNetwork);
    ui->stackedWidgetLeft->addWidget(m_searchList);
    m_emptyResult = new ContactMultiSelectEmpty(ui->stackedWidgetLeft);
    ui->stackedWidgetLeft->addWidget(m_emptyResult);
    ui->stackedWidgetLeft->setCurrentIndex(Navigation);

    m_commonPage = new AddrBookCommon(this);
    ui->stackedWidget->addWidget(m_commonPage);

    m_searchTimer = new QTimer(this);
    // The delay is the user's: a coarse timer may end it early.
    m_searchTimer->setTimerType(Qt::PreciseTimer);
    connect(m_searchTimer, &QTimer::timeout, this, &AddrBook::searchContacts);
}

// Defined here, where ui_AddrBook.h makes Ui::AddrBookClass complete; the unique_ptr could not
// delete the type that the header only forward-declares.
AddrBook::~AddrBook() = default;

LineEditWithIcon* AddrBook::searchBox() const { return ui->widget_search; }
AddrBookGroupList* AddrBook::groupList() const { return m_groupPage ? m_groupPage->groupList() : nullptr; }
AddrBookGroupContactList* AddrBook::memberList() const { return m_groupPage ? m_groupPage->memberList() : nullptr; }

void AddrBook::resetView()
{
    ui->stackedWidgetLeft->setCurrentIndex(Navigation);
    ui->stackedWidget->setCurrentIndex(0);
    m_searchBook->setCurrentEntry(0);
    ui->widget_search->clear();
    m_commonPage->resetView();
}

void AddrBook::resizeEvent(QResizeEvent* event)
{
    // The card's place is worked out from this page's size and has to follow it; there is none
    // before the first hit is opened.
    QWidget::resizeEvent(event);
    if (m_searchCardPlace)
        m_searchCardPlace->place();
}

// setCurrentWidget needs a page that is already in the stack, so one that is not is appended
// first.
void AddrBook::showContent(QWidget* page)
{
    if (ui->stackedWidget->indexOf(page) < 0)
        ui->stackedWidget->addWidget(page);
    ui->stackedWidget->setCurrentWidget(page);
}

// Takes the category index from SearchBook and reloads the chosen page even if it is already
// showing. An unknown index changes nothing except that the floating widgets are hidden.
void AddrBook::searchBookClickedSlot(int index)
{
    addrBookHideFloatWidgets();
    switch (index) {
    case 0:
        m_commonPage->resetView();
        ui->stackedWidget->setCurrentIndex(0);
        break;
    case 1:
        contentPage(m_groupPage, this, ui->stackedWidget, 1)->resetView();
        showContent(m_groupPage);
        break;
    case 2:
        showContent(contentPage(m_companyPage, this, ui->stackedWidget, 2));
        m_companyPage->resetView();
        m_companyPage->loadCompany();
        break;
    case 3:
        // Company and department are two instances of the same class, kept apart so that each has
        // its own state; the mode is set before the load.
        showContent(contentPage(m_departmentPage, this, ui->stackedWidget, 3));
        m_departmentPage->resetView();
        m_departmentPage->setDepartmentMode(true);
        m_departmentPage->loadDepartment();
        break;
    case 4:
        showContent(contentPage(m_enterpriseGroupPage, this, ui->stackedWidget, 4));
        m_enterpriseGroupPage->resetData();
        m_enterpriseGroupPage->showEnterpriseGroups();
        break;
    default:
        break;
    }
}

void AddrBook::searchBtnTextChangeSlot(QString text)
{
    const QString trimmed = text.trimmed();
    addrBookHideFloatWidgets();
    // The field no longer holds the number looked up: the lookup's answer would show over what is typed.
    if (trimmed != m_lookupNumber)
        m_lookups.invalidate();
    if (trimmed.isEmpty()) {
        // Back to the navigation at once; what is still out for the old text is no longer shown.
        m_searchList->clearResults();
        ui->stackedWidgetLeft->setCurrentIndex(Navigation);
        ui->widget_search->setIcon(kSearchIcon);
        m_request->cancel(kModule, kList);
        m_lastKeyword.clear();
        m_searches.invalidate();
        m_lookups.invalidate();
        return;
    }
    if (Utils::isDigitsOnly(trimmed, 2))
        return;
    // A further change starts the full delay over: keys at 0, 400 and 900 ms lead to one search at
    // about 1900 ms.
    m_searchTimer->stop();
    m_searchTimer->start(kSearchDelayMs);
}

void AddrBook::searchContacts()
{
    // The timer is not single-shot, so without this stop it would search again every second.
    m_searchTimer->stop();
    // The text when the delay ends counts, not the one that started it.
    const QString keyword = ui->widget_search->text().trimmed();
    // Clearing the field leaves a running timer alone; its timeout then ends here without a
    // request.
    if (keyword.isEmpty())
        return;
    // The previous search is cancelled, and a pending number lookup is made stale, because its
    // result would otherwise replace the list this search is about to fill.
    m_request->cancel(kModule, kList);
    m_lookups.invalidate();
    m_lastKeyword = keyword;
    RequestContext context;
    context.module = kModule;
    context.tag = kList;
    // The keyword travels with the request and comes back in the answer's options, so the hits are
    // shown with the text they were searched for even if the field has changed since. The stamp is
    // what currentBy(m_searches) checks on return.
    m_request->post(ServiceAddress::api(ServicePaths::contactUserSearch), QJsonObject{{QStringLiteral("keyword"), keyword}}, context,
                    RequestOptions().noLoading().set(kSearchKey, keyword).stamp(m_searches).release());
    APP_LOG(LOG_INFO, QStringLiteral("use time:通讯录下查询成员请求=====》开始"));
    qvmSDKLog::write(QStringLiteral("[ENTERPRISE][AddrBook][timeout]通讯录下查询成员请求"));
}

void AddrBook::searchNetwork(const QString& number)
{
    // The number the row carries, whole and as one path segment; anything but a phone number stays home.
    const QString url = AddrBookTools::numberLookupAddress(number);
    if (url.isEmpty())
        return;
    // Remembered before the post so that searchBtnTextChangeSlot can tell whether the field still
    // holds this number; as long as it does, the lookup stays valid.
    m_lookupNumber = number;
    m_request->post(url, QJsonObject{}, kNetwork, RequestOptions().stamp(m_lookups).carry(number).release());
}

void AddrBook::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options)
{
    m_answers.dispatch(code, body, tag, options);
}

void AddrBook::showSearchPage(const HttpAnswer& answer)
{
    qvmSDKLog::write(QStringLiteral("[ENTERPRISE][AddrBook][timeout]通讯录下查询成员成功"));
    APP_LOG(LOG_INFO, QStringLiteral("use time:通讯录下查询成员请求=====》完成"));
    showSearchAnswer(answer.json(), answer.options().value(kSearchKey).toString());
}

// Closes the card, since the group it shows has just been left, and reloads the lists that may
// still contain it.
void AddrBook::groupLeft()
{
    if (m_searchCard)
        m_searchCard->close();
    Utils::showToast(translateText(QStringLiteral("退出成功")), DialogHost::window());
    refreshPages();
}

void AddrBook::showSearchAnswer(const QJsonObject& answer, const QString& keyword)
{
    const QList<EnterpriseContactBean> frequent = readList<EnterpriseContactBean>(answer, "privateGroupUserList");
    QList<EnterpriseContactBean> enterprise = readList<EnterpriseContactBean>(answer, "userList");
    const QList<GroupBean> group = readList<GroupBean>(answer, "groupUserList");
    QList<EnterpriseContactBean> enterpriseGroup = readList<EnterpriseContactBean>(answer, "orgGroupUserList");
    // Enterprise hits are removed before the test for emptiness. If the answer holds only those
    // and the user may not view them, it counts as no hit, and the keyword goes on to the phone
    // number check.
    if (!mayViewEnterprise()) {
        enterprise.clear();
        enterpriseGroup.clear();
    }
    if (!frequent.isEmpty() || !enterprise.isEmpty() || !group.isEmpty() || !enterpriseGroup.isEmpty()) {
        ui->stackedWidgetLeft->setCurrentIndex(Results);
        m_searchList->setSearchData(keyword, frequent, enterprise, group, enterpriseGroup);
    } else if (AddrBookTools::isPhoneNumber(keyword)) {
        ui->stackedWidgetLeft->setCurrentIndex(Results);
        m_searchList->showGlobalSearchItem(keyword);
    } else {
        showNoResult();
    }
}

void AddrBook::showNetworkAnswer(const QJsonObject& answer)
{
    // "{}" in any spacing: nobody has that number.
    if (answer.isEmpty()) {
        showNoResult();
        return;
    }
    EnterpriseContactBean contact(answer);
    // The row needs something to show as a name, so the number stands in for an empty one.
    if (contact.userName.isEmpty())
        contact.userName = contact.mobile;
    // A contact of another enterprise is flagged, and so is anyone found while no user record
    // exists, since membership cannot be compared then.
    const LoginInfoBean* user = SignedInUser::record();
    if (!user || contact.enterpriseId != user->enterpriseId)
        contact.isInvite = true;
    ui->stackedWidgetLeft->setCurrentIndex(Results);
    m_searchList->showGlobalSearchResult(contact);
}

void AddrBook::showNoResult()
{
    m_emptyResult->setText(translateText(QStringLiteral("搜索无结果")));
    ui->stackedWidgetLeft->setCurrentIndex(NoResult);
}

void AddrBook::createSearchCard()
{
    m_searchCard = new SearchContactDetail(this);
    m_searchCardPlace = new SidePanel(m_searchCard, this, kCardWidth);
    m_searchCardPlace->useHostHeight();
    connect(m_searchCard, &SearchContactDetail::CreateCall, this, &AddrBook::confirmVideoCall);
    connect(m_searchCard, &SearchContactDetail::LeaveGroup, this, &AddrBook::confirmLeaveGroup);
    connect(m_searchCard, &SearchContactDetail::refreshDataListSignal, this, &AddrBook::refreshPages);
}

void AddrBook::searchGlobalDetailWidgetSlot(QVariant contact, AddrBookContactType type)
{
    addrBookHideFloatWidgets();
    if (!m_searchCard)
        createSearchCard();
    // The variant holds a GroupBean for GroupContact and an EnterpriseContactBean otherwise. The
    // type must match what was stored, as QVariant::value gives a default-constructed record when
    // it cannot convert.
    const EnterpriseContactBean record = type == GroupContact ? EnterpriseContactBean(contact.value<GroupBean>())
                                                              : contact.value<EnterpriseContactBean>();
    m_searchCardPlace->place();
    m_searchCard->raise();
    m_searchCard->setData(record, type);
}

void AddrBook::confirmVideoCall(const EnterpriseContactBean& contact)
{
    // Copied into a member because the callback may run after the reference has ended. The page
    // and the card are watched separately, as either can be gone by the time its callback runs.
    m_callContact = contact;
    QPointer<SearchContactDetail> card(m_searchCard);
    QPointer<AddrBook> guard(this);
    ContactCall::ask(
        this,
        [guard] {
            if (guard)
                ContactCall::start(guard->m_callContact);
        },
        [card] {
            if (card)
                card->releaseCall();
        });
}

// Asks first and posts only for button 1. The finished address is captured by value, so the prompt
// does not depend on `contact` any more; a successful answer ends in groupLeft.
void AddrBook::confirmLeaveGroup(const EnterpriseContactBean& contact)
{
    // The group id from the service goes into the path as one segment.
    const QString url =
        ServiceAddress::current().path(ServicePaths::contactGroup).segment(contact.groupId).path(QStringLiteral("/user/leave")).toString();
    if (url.isEmpty())
        return;
    QPointer<AddrBook> guard(this);
    TipsWidgetSingle::instance()->showTipsWithCallback(
        QString(), translateText(QStringLiteral("您确定退出\"%1\"群组吗？")).arg(contact.groupName), translateText(QStringLiteral("取消")),
        translateText(QStringLiteral("确定")),
        [guard, url](int button) {
            if (button == 1 && guard)
                guard->m_request->post(url, QJsonObject{}, kLeave, false);
        },
        DialogHost::window(), true, false);
}

void AddrBook::refreshPages()
{
    // Passing the unchanged text through the slot repeats the search after the usual delay, or
    // returns to the navigation if the field is empty. The personal groups page is reloaded only
    // if it exists.
    searchBtnTextChangeSlot(ui->widget_search->text());
    m_commonPage->resetView();
    if (m_groupPage)
        m_groupPage->resetView();
}

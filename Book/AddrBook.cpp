#include "Book/AddrBook.h"

#include "Book/AddrBookGroupContactList.h"
#include "Book/AddrBookGroupList.h"
#include "Book/BookCompanyGroup.h"
#include "Book/ContactCall.h"
#include "Book/SearchBook.h"
#include "Book/SearchContactDetail.h"
#include "Book/SearchListWidget.h"
#include "DataCenter.h"
#include "Main/MainWindow.h"
#include "platform/bridge/StandInCalls.h"
#include "QsLog/Logger.h"
#include "Tools/net/AnswerFailure.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/DialogHost.h"
#include "Tools/widgets/SidePanel.h"
#include "Tools/widgets/TipsWidgetSingle.h"
#include "translation/translateText.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QPointer>
#include <QStackedWidget>

namespace {
const QString kLeave = QStringLiteral("GROUP_LEAVE");
constexpr int kCardWidth = 375;
} // namespace

AddrBook::AddrBook(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("AddrBook"));
    // The page covers the home page's other pages in the same stack.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#AddrBook{background-color:#FFFFFF;}"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_left = new QStackedWidget(this);
    m_left->setObjectName(QStringLiteral("stackedWidget_left"));
    m_left->setFixedWidth(236);
    m_searchBook = new SearchBook(m_left);
    m_searchList = new SearchListWidget(m_left);
    m_left->addWidget(m_searchBook);
    m_left->addWidget(m_searchList);
    layout->addWidget(m_left);

    auto* divider = new QFrame(this);
    divider->setFixedWidth(1);
    divider->setStyleSheet(QStringLiteral("background-color: rgba(142,152,180,0.25);"));
    layout->addWidget(divider);

    m_content = new QStackedWidget(this);
    m_content->setObjectName(QStringLiteral("stackedWidget_content"));
    m_blank = new QWidget(m_content);
    m_content->addWidget(m_blank);
    layout->addWidget(m_content, 1);

    connect(m_searchBook, &SearchBook::btnClickedSignal, this, &AddrBook::searchBookClickedSlot);
    connect(m_searchList, &SearchListWidget::searchGlobalDetailWidgetSignal, this, &AddrBook::searchGlobalDetailWidgetSlot);
    m_request = new HttpRequrest(this);
    connect(m_request, &HttpRequrest::response, this, &AddrBook::handleHttpResponse);
    connect(m_request, &HttpRequrest::requestFail, this, &AddrBook::handleHttpResponse);
}

void AddrBook::resetView()
{
    StandInCalls::record(QStringLiteral("AddrBook::resetView"));
    m_left->setCurrentWidget(m_searchBook);
    m_searchBook->setCurrentEntry(0);
    m_content->setCurrentWidget(m_blank);
}

void AddrBook::searchBookClickedSlot(int index)
{
    if (MainWindow* main = DataCenter::instance()->mainWindow)
        main->hideFloatWidgets();
    StandInCalls::record(QStringLiteral("AddrBook::searchBookClickedSlot(%1)").arg(index));
    // Until the address-book pages come, the personal groups and the enterprise groups show here.
    if (index == 1)
        showGroups();
    else if (index == 4)
        showCompanyGroups();
    else
        m_content->setCurrentWidget(m_blank);
}

void AddrBook::showGroups()
{
    if (!m_groupsPage) {
        // The group list, and in its place the members of a clicked group; the category goes back.
        auto* stack = new QStackedWidget(m_content);
        stack->setObjectName(QStringLiteral("groupsPage"));
        stack->setContentsMargins(24, 12, 0, 0);
        m_groupsPage = stack;
        m_groupList = new AddrBookGroupList(stack);
        m_memberList = new AddrBookGroupContactList(stack);
        stack->addWidget(m_groupList);
        stack->addWidget(m_memberList);
        connect(m_groupList, &AddrBookGroupList::itemClicked, m_memberList, [this, stack](const QString& id, const QString& name, bool leader) {
            stack->setCurrentWidget(m_memberList);
            m_memberList->setGroup(id, name, leader);
        });
        m_content->addWidget(m_groupsPage);
    }
    static_cast<QStackedWidget*>(m_groupsPage)->setCurrentWidget(m_groupList);
    m_content->setCurrentWidget(m_groupsPage);
    m_groupList->requestGroups(false);
}

void AddrBook::showCompanyGroups()
{
    if (!m_companyGroup) {
        m_companyGroup = new BookCompanyGroup(m_content);
        m_content->addWidget(m_companyGroup);
    }
    m_content->setCurrentWidget(m_companyGroup);
    m_companyGroup->resetData();
    m_companyGroup->showEnterpriseGroups();
}

void AddrBook::createSearchCard()
{
    m_searchCard = new SearchContactDetail(this);
    m_searchCardPlace = new SidePanel(m_searchCard, this, kCardWidth);
    m_searchCardPlace->useHostHeight();
    connect(m_searchCard, &SearchContactDetail::CreateCall, this, &AddrBook::callContact);
    connect(m_searchCard, &SearchContactDetail::LeaveGroup, this, &AddrBook::leaveGroup);
    connect(m_searchCard, &SearchContactDetail::refreshDataListSignal, this,
            [] { StandInCalls::record(QStringLiteral("AddrBook::refreshSearch")); });
}

void AddrBook::searchGlobalDetailWidgetSlot(QVariant contact, AddrBookContactType type)
{
    SidePanel::hideAll();
    if (!m_searchCard)
        createSearchCard();
    const EnterpriseContactBean record = type == GroupContact ? EnterpriseContactBean(contact.value<GroupBean>())
                                                              : contact.value<EnterpriseContactBean>();
    m_searchCardPlace->place();
    m_searchCard->raise();
    m_searchCard->setData(record, type);
}

void AddrBook::callContact(const EnterpriseContactBean& contact)
{
    QPointer<SearchContactDetail> card(m_searchCard);
    ContactCall::ask(
        this, [contact] { ContactCall::start(contact); },
        [card] {
            if (card)
                card->releaseCall();
        });
}

void AddrBook::leaveGroup(const EnterpriseContactBean& contact)
{
    const QString url =
        ServiceAddress::current().path(QStringLiteral("/middle/contact/group")).segment(contact.groupId).path(QStringLiteral("/user/leave")).toString();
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

void AddrBook::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options)
{
    const HttpAnswer answer(code, body, tag, options);
    if (!answer.ok()) {
        APP_LOG(LOG_ERROR, answer.loggedMsg());
        AnswerFailure::showBox(answer);
        return;
    }
    if (answer.is(kLeave)) {
        if (m_searchCard)
            m_searchCard->close();
        Utils::showToast(translateText(QStringLiteral("退出成功")), DialogHost::window());
    }
}

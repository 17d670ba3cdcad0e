#pragma once

#include "Book/AddrBookContactType.h"
#include "Book/EnterpriseContactBean.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>

class AddrBookGroupContactList;
class AddrBookGroupList;
class BookCompanyGroup;
class HttpRequrest;
class QStackedWidget;
class SearchBook;
class SearchContactDetail;
class SearchListWidget;
class SidePanel;

// The address book page of the home page: the category column (or, while searching, the grouped search
// results) at its left; the content pages come with the address-book area.
class AddrBook : public QWidget
{
    Q_OBJECT
public:
    explicit AddrBook(QWidget* parent = nullptr);
    // Back to the first tab with nothing selected.
    void resetView();

    SearchBook* searchBook() const { return m_searchBook; }
    SearchListWidget* searchList() const { return m_searchList; }
    // The card of a clicked search hit; null until the first click.
    SearchContactDetail* searchCard() const { return m_searchCard; }
    // The content pages of the personal groups and of the enterprise groups; null until first chosen.
    AddrBookGroupList* groupList() const { return m_groupList; }
    AddrBookGroupContactList* memberList() const { return m_memberList; }
    BookCompanyGroup* companyGroup() const { return m_companyGroup; }

public slots:
    void searchBookClickedSlot(int index);
    // Opens the card of a clicked search hit at the page's right edge.
    void searchGlobalDetailWidgetSlot(QVariant contact, AddrBookContactType type);
    void handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options);

private:
    void createSearchCard();
    void callContact(const EnterpriseContactBean& contact);
    void leaveGroup(const EnterpriseContactBean& contact);
    void showGroups();
    void showCompanyGroups();

    HttpRequrest* m_request = nullptr;
    SearchContactDetail* m_searchCard = nullptr;
    SidePanel* m_searchCardPlace = nullptr;
    QStackedWidget* m_left = nullptr;
    SearchBook* m_searchBook = nullptr;
    SearchListWidget* m_searchList = nullptr;
    QStackedWidget* m_content = nullptr;
    QWidget* m_blank = nullptr;
    QWidget* m_groupsPage = nullptr;
    AddrBookGroupList* m_groupList = nullptr;
    AddrBookGroupContactList* m_memberList = nullptr;
    BookCompanyGroup* m_companyGroup = nullptr;
};

#pragma once

#include "Book/AddrBookContactType.h"
#include "Book/EnterpriseContactBean.h"
#include "Tools/net/AnswerSequence.h"
#include "Tools/net/AnswerRoutes.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>

#include <memory>

namespace Ui {
class AddrBookClass;
}
class AddrBookCommon;
class AddrBookGroup;
class AddrBookGroupContactList;
class AddrBookGroupList;
class AddrBookMyCompany;
class BookCompanyGroup;
class ContactMultiSelectEmpty;
class HttpAnswer;
class HttpRequrest;
class LineEditWithIcon;
class QTimer;
class SearchBook;
class SearchContactDetail;
class SearchListWidget;
class SidePanel;

// The address book of the home page: the search field over the category column (or, while searching,
// the grouped results or "no result"), and the content page of the chosen category. It searches every
// contact source a second after the last key, looks a phone number up in the whole service when no list
// holds it, and opens the card of a hit with its two actions: leaving a personal group and a video call.
class AddrBook : public QWidget
{
    Q_OBJECT
public:
    explicit AddrBook(QWidget* parent = nullptr);
    ~AddrBook() override;
    // Back to the navigation, the frequent contacts and an empty search field.
    void resetView();

    // Left-column views.
    enum LeftView { Navigation = 0, Results = 1, NoResult = 2 };
    static constexpr int kSearchDelayMs = 1000;

    LineEditWithIcon* searchBox() const;
    SearchBook* searchBook() const { return m_searchBook; }
    SearchListWidget* searchList() const { return m_searchList; }
    ContactMultiSelectEmpty* emptyResult() const { return m_emptyResult; }
    QTimer* searchTimer() const { return m_searchTimer; }
    // The card of a clicked search hit; null until the first click.
    // The content pages; null until their entry is first chosen (the frequent contacts exist at once).
    AddrBookCommon* commonPage() const { return m_commonPage; }
    AddrBookGroup* groupPage() const { return m_groupPage; }
    AddrBookMyCompany* companyPage() const { return m_companyPage; }
    AddrBookMyCompany* departmentPage() const { return m_departmentPage; }
    BookCompanyGroup* companyGroup() const { return m_enterpriseGroupPage; }
    // The personal groups page's two lists; null until that page exists.
    AddrBookGroupList* groupList() const;
    AddrBookGroupContactList* memberList() const;

public slots:
    void searchBookClickedSlot(int index);
    void searchBtnTextChangeSlot(QString text);
    void handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options);
    // Opens the card of a clicked search hit at the page's right edge.
    void searchGlobalDetailWidgetSlot(QVariant contact, AddrBookContactType type);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showSearchPage(const HttpAnswer& answer);
    void groupLeft();
    void searchContacts();
    void searchNetwork(const QString& number);
    void showSearchAnswer(const QJsonObject& answer, const QString& keyword);
    void showNetworkAnswer(const QJsonObject& answer);
    void showNoResult();
    void createSearchCard();
    void confirmLeaveGroup(const EnterpriseContactBean& contact);
    void confirmVideoCall(const EnterpriseContactBean& contact);
    void refreshPages();
    void showContent(QWidget* page);

    std::unique_ptr<Ui::AddrBookClass> ui;
    HttpRequrest* m_request = nullptr;
    SearchBook* m_searchBook = nullptr;
    SearchListWidget* m_searchList = nullptr;
    ContactMultiSelectEmpty* m_emptyResult = nullptr;
    AddrBookCommon* m_commonPage = nullptr;
    AddrBookGroup* m_groupPage = nullptr;
    AddrBookMyCompany* m_companyPage = nullptr;
    AddrBookMyCompany* m_departmentPage = nullptr;
    BookCompanyGroup* m_enterpriseGroupPage = nullptr;
    SearchContactDetail* m_searchCard = nullptr;
    SidePanel* m_searchCardPlace = nullptr;
    QTimer* m_searchTimer = nullptr;
    EnterpriseContactBean m_callContact;
    // The keyword of the search request out.
    QString m_lastKeyword;
    // The search out: a newer search or a cleared field makes its answer stale.
    AnswerSequence m_searches{QStringLiteral("bookSearch")};
    // The network lookup out and its number: a clear, a new search or a field that no longer holds the
    // number makes its answer stale.
    AnswerSequence m_lookups{QStringLiteral("networkLookup")};
    QString m_lookupNumber;
    AnswerRoutes m_answers{QStringLiteral("AddrBook")};
};

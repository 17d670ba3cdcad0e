#pragma once

#include "Book/AnswerPair.h"
#include "Book/BookCompanyGroupType.h"
#include "Tools/net/AnswerRoutes.h"
#include "Tools/net/AnswerSequence.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>

#include <memory>

namespace Ui {
class BookCompanyGroupClass;
}
class DetailContact1;
class HttpAnswer;
class HttpRequrest;
class QListWidget;
class QListWidgetItem;
class SidePanel;

// The address book's "企业群组": the enterprise groups, the enterprises of a group, the departments of an
// enterprise and the sub-departments and members of a department, one level at a time with a breadcrumb
// back up; a member row opens the member card. Every request carries the navigation step it was sent
// for: answers of a level the user has left are dropped. Member and enterprise pages go out one at a time.
class BookCompanyGroup : public QWidget
{
    Q_OBJECT
public:
    explicit BookCompanyGroup(QWidget* parent = nullptr);
    ~BookCompanyGroup() override;

    void resetData();
    void showEnterpriseGroups();

    BookCompanyGroupType level() const { return queryListType_; }
    // The navigation step that requests carry; answers carrying another one are stale.
    quint64 navigationStep() const { return m_levels.current(); }
    QListWidget* listWidget() const;
    DetailContact1* card() const { return detailCard_; }

    // The three fields of a row's object name: kind, id and the rest (a name may hold the separator).
    static QStringList rowFields(const QString& objectName);

public slots:
    void on_listWidget_itemClicked(QListWidgetItem* item);
    void departmentBtnClick(const QString& key, const QVariant& data);
    void scrollChanged(int value);
    void handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap option);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void requestGroupList();
    void requestEnterpriseList();
    void requestDepartmentList();
    void requestMemberList();
    void post(const QString& url, const QJsonObject& body, const QString& tag);
    // A new level: earlier answers go stale, the list empties.
    void beginLevel();
    void startPair();
    void showGroups(const HttpAnswer& answer);
    void showEnterprises(const HttpAnswer& answer);
    void membersAnswered(const HttpAnswer& answer);
    void storeHalf(const QString& key, const QJsonDocument& doc);
    void pairDisplay();
    void appendMembers(const QJsonDocument& doc);
    // Reads the "page" and "total" of a paged answer into page_ and the total; false for a page past the
    // end. `results` gets the page's rows; the next page to ask for counts on past a page with rows.
    bool acceptPage(const QJsonObject& page, QJsonArray* results);
    void updateListState();
    void addRow(int at, const QString& icon, const QString& id, const QString& name);

    std::unique_ptr<Ui::BookCompanyGroupClass> ui;
    HttpRequrest* requester_ = nullptr;
    QString departmentId_;
    QString enterpriseId_;
    QString orgGroupId_;
    int page_ = 1;
    int pageSize_ = 50;
    DetailContact1* detailCard_ = nullptr;
    SidePanel* m_cardPlace = nullptr;
    BookCompanyGroupType queryListType_ = TypeOrgGroups;
    // Whether the department list and the member list are being gathered to be shown together, how many
    // of them came, and what came.
    bool waitPair_ = false;
    int pairCount_ = 0;
    AnswerPair::Halves pairAnswers_;
    // The gathering steps over the three members above.
    AnswerPair m_pair{waitPair_, pairCount_, pairAnswers_};
    int m_total = 0;
    // The requests of the level shown: leaving it makes their answers stale.
    AnswerSequence m_levels{QStringLiteral("companyLevel")};
    AnswerRoutes m_answers{QStringLiteral("BookCompanyGroup")};
    bool m_pageOut = false;
};

#pragma once

#include "Book/CMember.h"
#include "Tools/net/AnswerRoutes.h"
#include "Tools/net/AnswerSequence.h"
#include "Tools/net/RequestOptions.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QVector>
#include <QWidget>

#include <memory>

namespace Ui {
class AddrBookMultiSelectClass;
}
class AddrBookSelectItemContact;
class ContactMultiSelectEmpty;
class ContactMultiSelectFirst;
class HttpAnswer;
class HttpRequrest;
class MListWidget;
class QJsonArray;
class QJsonObject;
class QListWidgetItem;
class QTimer;

// The multi-select contact picker that the address-book pages, the booking forms and the in-meeting invite
// panel open: frequent contacts, personal groups, the user's company and department and the enterprise
// groups, browsed through a breadcrumb or searched, with a selection that the mode limits. Members the
// caller already has are shown locked and never handed back; confirm emits the new ones by ascending id.
// Every request carries the navigation step it was sent for, so answers of a place the user has left are
// dropped; member pages go out one at a time.
// Its jobs live in files of their own: set-up and modes (AddrBookMultiSelect.cpp), rows and selection
// (…Rows.cpp), browsing and the directory's rows (…Browse.cpp), requests and their answers
// (…Requests.cpp), search (…Search.cpp).
class AddrBookMultiSelect : public QWidget
{
    Q_OBJECT
public:
    // `maxHeight`: the panel's maximum height; `width` is the form's (the callers size the panel);
    // `embedded`: shown inside the video-meeting booking form's window (another shadow, no close button).
    AddrBookMultiSelect(QWidget* parent, int maxHeight, int width, bool embedded);
    ~AddrBookMultiSelect() override;

    // Clears the selection and returns to the first level; `inviteOnly`: only members the service marks
    // invitable may be picked.
    void resetData(bool inviteOnly);
    // 0 adding frequent contacts, 1 creating a personal group, 2 adding group members, 3 booking a
    // meeting, 4 inviting during a meeting: limit, minimum, tip, over-limit text and first-level entries.
    void setMode(int mode);
    // A top-level window of its own; requests then leave the main window's loading overlay alone.
    void setStandaloneWindow();
    void setHeadTitle(const QString& headStyle, const QString& title, const QString& titleStyle);
    QWidget* headWidget() const;
    // Only `lockExisting` has an effect: search leaves frequent contacts and group members out and
    // select-all leaves the locked members alone.
    void setMemberLimit(int count, bool lockExisting, int limit);
    void setExistingMemberCount(int count);
    // `presentMembers`: already there, shown locked and never returned; `lockedMembers`: left alone by
    // select-all while the existing members are locked. Members without userId are ignored.
    void setSelectedMembers(const QList<CMember>& presentMembers, const QList<CMember>& lockedMembers);

    int mode() const { return m_mode; }
    // The members given as present (first list of setSelectedMembers), by userId.
    QList<CMember> selection() const { return m_present.values(); }
    int memberLimit() const { return m_memberLimit; }
    // The values of setMemberLimit.
    int existingCount() const { return m_limitCount; }
    bool existingLocked() const { return m_lockExisting; }
    // The navigation step that requests carry (as their carried value); answers carrying another one are stale.
    quint64 navigationStep() const { return m_navigation.current(); }
    MListWidget* listWidget() const;

    // Select-all switched by the user (connected to the check box's signal by hand: the box has no
    // "stateChanged" for the form's automatic connection).
    void on_checkBox_all_stateChanged(bool checked);

signals:
    void selectMemberSignal(QList<CMember> members);
    void closeSignal();

public slots:
    void selectFirstClick(int entry);
    void handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options);
    void scrollChanged(int value);
    void departmentBtnClick(const QString& key, const QVariant& data);
    void listWidgetItemClickedSlot(QListWidgetItem* item);
    void on_checkResult_clicked();
    void searchBtnClickSignal(const QString& text);
    void addNewMemberSlot();
    void on_head_close_clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Hits
    {
        QString key;      // "my", "enterprise", "group", "enterpriseGroup"
        QString category; // the rows' category
        QString title;
        QList<CMember> members;
        int shown = 3;
    };

    static QList<CMember> membersOf(const QJsonArray& array);
    static QString userEnterpriseId();

    // Set-up.
    void setUpSearchField();
    void setUpPages();
    void connectControls();
    void setFirstEntries(const QVector<int>& entries);

    // Rows, selection and limit.
    void addMemberRows(const QList<CMember>& members, const QString& category);
    void setUpRow(AddrBookSelectItemContact* row, QListWidgetItem* item, const CMember& member, const QString& category);
    void setUpRowState(AddrBookSelectItemContact* row, const CMember& member);
    void selectionStep(QListWidgetItem* item, AddrBookSelectItemContact* row, const CMember& member, const QString& category, bool checked);
    void checkSameUser(const QString& userId, AddrBookSelectItemContact* except, bool checked);
    bool isLimitReached();
    void updateSelectCount();
    void updateConfirmStyle();
    void updateSelectAllState(AddrBookSelectItemContact* row);
    QList<AddrBookSelectItemContact*> contactRows() const;

    // Browsing and the directory's rows.
    void beginStep();
    void showFirstLevel();
    void showBreadcrumb();
    void hideBreadcrumb();
    void addCrumb(const QString& key, const QString& text, const QVariant& data = QVariant());
    void openDepartmentRow(const QString& id, const QString& name);
    void openGroupRow(const QString& id, const QString& name);
    void loadNextPage();
    void showEmpty(const QString& text);
    void showNoRows();
    void addDirectoryRow(int at, const QString& icon, const QString& id, const QString& name);
    void addDirectoryRows(const QJsonArray& rows, const QString& icon, const char* idKey, const char* nameKey);
    void addGroupRow(const QJsonObject& group);
    void addGroupsUnder(const QString& title, const QJsonArray& groups);
    void showDepartments(const HttpAnswer& answer);
    void showGroups(const HttpAnswer& answer);
    void showMembers(const HttpAnswer& answer);
    void showCompanyGroups(const HttpAnswer& answer);
    void showCompanies(const HttpAnswer& answer);
    void showDirectory(const QJsonArray& rows, const QString& icon, const char* idKey, const char* nameKey);

    // Requests and their answers.
    void routeAnswers();
    bool isCurrent(const QVariantMap& options) const;
    void requestEnded(const HttpAnswer& answer);
    void post(const QString& url, const QJsonObject& body, const QString& tag, bool withKeyword = false);
    void updateBreadcrumbEnabled();
    void requestGroups();
    void requestEnterpriseGroups();
    void requestGroupEnterprises();
    void requestDepartments();
    void initMemberData();
    void requestDirectoryMembers(const QString& text);
    void requestGroupMembers(const QString& text);
    void requestGlobalSearch(const QString& text);
    QJsonObject pageBody() const;
    QString searchText() const;

    // Search.
    void searchTimeout();
    void showSearchAnswer(const HttpAnswer& answer);
    void keepHitsOf(const QJsonObject& answer);
    void globalSearchResult();
    void addHitsOf(const Hits& hits, const QString& title);
    void showNoHits();
    void moreClicked(const QString& key);
    void hideLastMoreSeparator();
    void lookUpNumber(const QString& number, const QString& tag);
    void showNetworkAnswer(const HttpAnswer& answer);
    void addNewMemberAnswer(const HttpAnswer& answer);

    std::unique_ptr<Ui::AddrBookMultiSelectClass> ui;
    HttpRequrest* m_request = nullptr;
    QTimer* m_searchTimer = nullptr;
    ContactMultiSelectFirst* m_first = nullptr;
    MListWidget* m_list = nullptr;
    ContactMultiSelectEmpty* m_empty = nullptr;

    QMap<QString, CMember> m_selected;
    QMap<QString, CMember> m_present;
    QMap<QString, CMember> m_locked;
    int m_mode = -1;
    int m_memberLimit = -1;
    int m_minimumCount = 0;
    int m_existingMemberCount = 0;
    QString m_overLimitText;
    bool m_inviteOnly = false;
    bool m_lockExisting = false;
    int m_limitCount = 0;
    int m_limitLimit = -1;
    bool m_standalone = false;

    QString m_category;
    QString m_departmentId = QStringLiteral("-1");
    QString m_groupId;
    QString m_enterpriseGroupId = QStringLiteral("0");
    QString m_enterpriseId;
    int m_enterpriseGroupLevel = 0;
    int m_page = 1;
    int m_pageSize = 50;
    int m_total = 0;
    bool m_searchMode = false;
    QString m_searchKeyword;
    int m_directoryPending = 0; // requests under way, counted so that a stale answer clears only its own
    int m_listPending = 0;
    bool m_pageOut = false; // a member page of the current step is under way
    // A round per navigation step: its requests stay current together until the user moves on.
    AnswerSequence m_navigation{RequestOption::Carried};
    // A round per search keyword within a step: an older keyword's answers are dropped.
    AnswerSequence m_searches{QStringLiteral("book_search_keyword")};
    AnswerRoutes m_answers{QStringLiteral("AddrBookMultiSelect")};

    QList<Hits> m_hits;
};

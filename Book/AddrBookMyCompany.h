#pragma once

#include "Book/AnswerPair.h"
#include "Book/EnterpriseContactBean.h"
#include "Book/ItemContact.h"
#include "Tools/list/DayList.h"
#include "Tools/list/ListPager.h"
#include "Tools/net/AnswerRoutes.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QMap>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>

#include <memory>

namespace Ui {
class AddrBookMyCompanyClass;
}
class DetailContact1;
class HttpAnswer;
class HttpRequrest;
class QListWidget;
class QListWidgetItem;
class SidePanel;

// The enterprise directory from the top of the user's enterprise ("我的公司") or from his own department
// ("我的部门"): each level lists its sub-departments, then its members 50 at a time as the user scrolls,
// with a breadcrumb back up and the member card. Every navigation is a new load whose requests carry it:
// answers of a level the user has left are dropped. In department mode "一键发会" picks up to 199
// colleagues across departments and starts a meeting of them and the user.
//
// A level may hold thousands of members: the rows are list items that keep their contact and their box's
// lock, and the list makes row widgets only for the rows in view. Whether a free box is ticked follows
// the selection, so a row made later shows what the selection says.
class AddrBookMyCompany : public QWidget
{
    Q_OBJECT
public:
    explicit AddrBookMyCompany(QWidget* parent = nullptr);
    ~AddrBookMyCompany() override;

    void resetView();
    void loadCompany();
    void setDepartmentMode(bool on) { m_departmentMode = on; }
    void loadDepartment();

    // What a list row is, kept in its item (after the list's own roles). NameRole holds a member's
    // isInvite; ContactRole the member's record (the list's payload, which its items keep as plain data);
    // LockRole the state a box keeps for good (a CheckBox state; Unchecked for a box the user may tick).
    enum RowRole { ContactRole = DayList::PayloadRole, KindRole, IdRole, NameRole, LockRole };
    static constexpr int kMaxSelected = 199;

    bool isDepartmentMode() const { return m_departmentMode; }
    bool isSelecting() const { return m_selecting; }
    QString currentDepartmentId() const { return m_currentDepartmentId; }
    const QMap<QString, EnterpriseContactBean>& selectedContacts() const { return m_selectedContacts; }
    const ListPager& pager() const { return m_pager; }
    QListWidget* listWidget() const;
    DetailContact1* card() const { return m_memberCard; }
    // The member's row widget while the row is in view; null otherwise.
    ItemContact* memberRow(const QString& userId) const;

    // True, with the toast, when the selection holds the most a one-click meeting takes.
    bool isSelectionFull();
    void updateSelectedCount();

    // Select-all switched by the user (connected to the check box's signal by hand: the box has no
    // "stateChanged" for the form's automatic connection).
    void on_checkBox_all_stateChanged(bool on);

public slots:
    void on_listWidget_itemClicked(QListWidgetItem* item);
    void handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options);
    void scrollChanged(int value);
    void departmentBtnClick(QString key);
    void on_listWidget_clickNoDataItem();
    void enterMeetingBtnEnableSlot(bool enable);
    void on_pushButton_invite_clicked();
    void on_pushButton_cancel_clicked();
    void on_pushButton_submit_clicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // A new level: earlier answers go stale, the list empties and both halves are awaited.
    void beginNavigation(const QString& departmentId);
    // Walks to a level: earlier answers go stale and both halves are asked for; with `crumbText` the
    // level's crumb joins the breadcrumb first.
    void openLevel(const QString& departmentId, const QString& crumbText);
    void openLevel(const QString& departmentId);
    void requestDepartments();
    void requestMembers();
    void loadNextPage() { requestMembers(); }
    void routeAnswers();
    void departmentsAnswered(const HttpAnswer& answer);
    void membersAnswered(const HttpAnswer& answer);
    void storeHalf(const QString& key, const QJsonDocument& doc);
    void joinAnswers();
    void appendMembers(const QJsonDocument& answer);
    void addDepartmentRow(int at, const QString& id, const QString& name);
    // The widget of a row scrolling into view.
    QWidget* makeRow(QListWidgetItem* item);
    int lockedState(const EnterpriseContactBean& contact) const;
    int shownState(const QListWidgetItem* item) const;
    void showState(const QListWidgetItem* item, ItemContact* row) const;
    // The rows in view show the selection and the mode again.
    void refreshRows();
    void toggleMember(const QListWidgetItem* item);
    void memberChecked(EnterpriseContactBean contact, bool checked);
    void startMeeting();
    bool isSelf(const EnterpriseContactBean& contact) const;
    // A member row that "全选" may tick: not the user, invitable, its box not locked.
    bool isSelectable(const QListWidgetItem* item) const;
    // "全选" usable while the level lists someone it can tick.
    void updateSelectionControls();

    std::unique_ptr<Ui::AddrBookMyCompanyClass> ui;
    HttpRequrest* m_request = nullptr;
    QString m_currentDepartmentId;
    ListPager m_pager{50};
    DetailContact1* m_memberCard = nullptr;
    SidePanel* m_cardPlace = nullptr;
    bool m_departmentMode = false;
    // The level's departments and first page of members, shown together.
    bool m_awaitingBoth = false;
    int m_answersReceived = 0;
    AnswerPair::Halves m_pendingAnswers;
    // The gathering steps over the three members above.
    AnswerPair m_pair{m_awaitingBoth, m_answersReceived, m_pendingAnswers};
    AnswerRoutes m_answers{QStringLiteral("AddrBookMyCompany")};
    // The level's first page of members is still to come: it decides "一键发会".
    bool m_firstMemberPage = true;
    QMap<QString, EnterpriseContactBean> m_selectedContacts;
    bool m_selecting = false;
};

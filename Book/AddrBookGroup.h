#pragma once

#include "Book/CMember.h"
#include "Book/GroupBean.h"
#include "Tools/net/AnswerRoutes.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <memory>

namespace Ui {
class AddrBookGroupClass;
}
class AddrBookGroupContactDetail;
class AddrBookGroupContactList;
class AddrBookGroupList;
class AddrBookMultiSelect;
class HttpRequrest;
class QTimer;
class SidePanel;

// The address book's personal groups: the user's groups, one group's members with a breadcrumb back and
// a member search, a member's card, and new groups and new members chosen in the contact picker.
class AddrBookGroup : public QWidget
{
    Q_OBJECT
public:
    explicit AddrBookGroup(QWidget* parent = nullptr);
    ~AddrBookGroup() override;
    // Back to the group list, reloaded from its first page.
    void resetView();

    AddrBookGroupList* groupList() const { return m_groupList; }
    AddrBookGroupContactList* memberList() const { return m_memberList; }
    AddrBookGroupContactDetail* memberCard() const { return m_memberCard; }
    AddrBookMultiSelect* picker() const { return m_picker; }
    QTimer* searchTimer() const { return m_searchTimer; }
    // What the next picker result is for.
    enum PickerPurpose { CreateGroup = 0, AddMembers = 1 };
    static constexpr int kSearchDelayMs = 1000;

signals:
    void addContactsToGroupContactListSignal(QList<GroupBean> members);

public slots:
    void handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options);
    void on_group_create_clicked();
    void selectMemberSlot(QList<CMember> members);
    void groupListMemberShow(QString groupId, QString groupName, bool isLeader);
    void groupContactDetailShow(GroupBean member, bool isLeader);
    void departmentBtnClick(QString key);
    void searchBtnClickSlot(QString text);
    void showAddContactsSlot(QMap<QString, GroupBean>* members, int count);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void groupCreated();
    void searchNow();
    void askGroupName();
    void createGroup(const QString& name);
    void showPicker(int width);
    void placePicker();

    std::unique_ptr<Ui::AddrBookGroupClass> ui;
    HttpRequrest* m_request = nullptr;
    AnswerRoutes m_answers{QStringLiteral("AddrBookGroup")};
    AddrBookGroupList* m_groupList = nullptr;
    AddrBookGroupContactList* m_memberList = nullptr;
    AddrBookMultiSelect* m_picker = nullptr;
    SidePanel* m_pickerPlace = nullptr;
    AddrBookGroupContactDetail* m_memberCard = nullptr;
    SidePanel* m_cardPlace = nullptr;
    QList<GroupBean> m_newGroupMembers;
    int m_pickerPurpose = CreateGroup;
    int m_pickerWidth = 376;
    QTimer* m_searchTimer = nullptr;
};

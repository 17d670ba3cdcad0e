#pragma once

#include "Book/GroupBean.h"
#include "Tools/net/AnswerSequence.h"
#include "Tools/net/AnswerRoutes.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <memory>

namespace Ui {
class AddrBookGroupContactList;
}
class AddrBookGroupContactItem;
class HttpAnswer;
class HttpRequrest;
class QListWidget;
class QListWidgetItem;

// The members of one personal group, 50 a page as the user scrolls, filtered by the host's search text.
// The leader may remove checked members (edit mode) and add members picked by the host. One page request
// is out at a time; an answer for a group or keyword that was left is dropped.
class AddrBookGroupContactList : public QWidget
{
    Q_OBJECT
public:
    explicit AddrBookGroupContactList(QWidget* parent = nullptr);
    ~AddrBookGroupContactList() override;

    void setGroup(const QString& groupId, const QString& groupName, bool isLeader, const QString& keyword = QString(), bool nextPage = false);
    void searchMembers(const QString& keyword);
    void requestMembers(bool nextPage);
    // Lets go of the selected member whose userId or mobile is `text` (a member card names the mobile).
    void removeMember(const QString& text);

    QListWidget* listWidget() const;
    QList<AddrBookGroupContactItem*> rows() const;
    const QMap<QString, GroupBean>& selection() const { return m_selection; }
    bool isEditMode() const { return m_editMode; }
    int total() const { return m_total; }

    static constexpr int kMaxMembers = 300;

signals:
    void currentPageAllCheck(bool checked);
    void itemClicked(GroupBean member, bool isLeader);
    void showAddContactsSignal(QMap<QString, GroupBean>* members, int total);

public slots:
    void handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options);
    void scrollChanged(int value);
    void on_pushButton_clicked();
    void on_pushButton_add_clicked();
    void on_pushButton_edit_clicked();
    void deleteContactsSlot(int button);
    void on_listWidget_itemClicked(QListWidgetItem* item);
    void on_listWidget_clickNoDataItem();
    void addContactsToGroupContactListSlot(QList<GroupBean> members);
    void checkBoxAllSlot(bool checked);

private:
    void showMemberPage(const HttpAnswer& answer);
    void membersChanged();
    void readPage(const QJsonObject& answer);
    void addRow(const GroupBean& member);
    void rowSelected(AddrBookGroupContactItem* row, const GroupBean& member, const QString& userId, bool checked);
    void showCount();
    void resetAllBox();
    QString groupUrl(const QString& action) const;

    std::unique_ptr<Ui::AddrBookGroupContactList> ui;
    HttpRequrest* m_request = nullptr;
    int m_page = 1;
    int m_pageSize = 50;
    int m_total = 0;
    QString m_groupId;
    QString m_groupName;
    bool m_leader = false;
    QString m_keyword;
    bool m_editMode = false;
    QMap<QString, GroupBean> m_selection;
    // The page request out; its answer is the only one read.
    AnswerSequence m_pages{QStringLiteral("memberPage")};
    AnswerRoutes m_answers{QStringLiteral("AddrBookGroupContactList")};
    bool m_pageOut = false;
};

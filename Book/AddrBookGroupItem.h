#pragma once

#include "Tools/net/AnswerRoutes.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <memory>

namespace Ui {
class AddrBookGroupItem;
}
class HttpRequrest;
class TSListWidget;

// One personal group in the group list: icon, name and a "more" menu. The leader may start a meeting
// with the members, rename or delete the group; a member may leave it. Each action asks first, then
// sends, shows a toast and asks the list to reload. Answers of boxes that outlive the row send nothing.
class AddrBookGroupItem : public QWidget
{
    Q_OBJECT
public:
    enum MenuEntry { RenameEntry = 0, DeleteEntry = 1, LeaveEntry = 2, MeetingEntry = 3 };

    AddrBookGroupItem(const QString& groupId, const QString& groupName, bool isLeader, bool showMore, QWidget* parent = nullptr);
    ~AddrBookGroupItem() override;

    QString groupId() const { return m_groupId; }
    QString groupName() const { return m_groupName; }
    bool isLeader() const { return m_leader; }
    // The open menu; null when none.
    TSListWidget* popup() const;

    static constexpr int kMaxNameLength = 20;

signals:
    void updateParentList();

public slots:
    void on_btn_mroe_clicked();
    void popwindow_slot(int id);
    void handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options);
    void enterMeetingBtnEnableSlot(bool enabled);

private:
    // A change the service took: its toast, then the list reloads.
    void changed(const QString& note);
    void askRename();
    void confirmRename(const QString& text);
    void ask(const QString& text, const QString& title, void (AddrBookGroupItem::*action)());
    void sendDelete();
    void sendLeave();
    void startMeeting();
    void send(const QString& action, const QString& tag, const QJsonObject& body);

    std::unique_ptr<Ui::AddrBookGroupItem> ui;
    QString m_groupId;
    QString m_groupName;
    bool m_leader = false;
    QPointer<TSListWidget> m_popup;
    HttpRequrest* m_request = nullptr;
    AnswerRoutes m_answers{QStringLiteral("AddrBookGroupItem")};
};

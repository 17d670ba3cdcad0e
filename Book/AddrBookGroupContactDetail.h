#pragma once

#include "Book/GroupBean.h"
#include "Tools/net/AnswerRoutes.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <memory>

namespace Ui {
class AddrBookGroupContactDetail;
}
class AddrBookGroupContactEdit;
class HttpRequrest;
class SidePanel;

// The card of a member of a personal group: head picture (the leader's differs), name, number, business
// type and group, "编辑" (the member edit page) and a second button that removes the member ("移出群组",
// a leader looking at someone else) or leaves the group ("退出群组", a member who does not lead it). Both
// only when the member record allows editing.
class AddrBookGroupContactDetail : public QWidget
{
    Q_OBJECT
public:
    explicit AddrBookGroupContactDetail(QWidget* parent = nullptr);
    ~AddrBookGroupContactDetail() override;

    void setData(const GroupBean& member, bool viewerIsLeader);
    const GroupBean& member() const { return m_member; }
    AddrBookGroupContactEdit* editPage() const { return m_editPage; }

signals:
    void refreshListWidgetDataSignal();
    void refreshGroupWidgetDataSignal();
    void deleteNumber(QString mobile);

public slots:
    void on_pushButton_edit_clicked();
    void on_btn_group_leave_clicked();
    void on_pushButton_clicked();
    void handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void memberRemoved();
    void groupLeft();
    void send(const QString& last, const QJsonObject& body, const QString& tag);

    std::unique_ptr<Ui::AddrBookGroupContactDetail> ui;
    AddrBookGroupContactEdit* m_editPage = nullptr;
    SidePanel* m_editPlace = nullptr;
    GroupBean m_member;
    HttpRequrest* m_request = nullptr;
    bool m_viewerIsLeader = false;
    AnswerRoutes m_answers{QStringLiteral("AddrBookGroupContactDetail")};
};

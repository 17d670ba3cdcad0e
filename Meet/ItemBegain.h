#pragma once

#include "Meet/MeetingListItem.h"
#include "Tools/net/AnswerRoutes.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <memory>

namespace Ui {
class ItemBegainClass;
}
class HttpAnswer;
class HttpRequrest;
class JoinButtonGate;
class TSListWidget;
class TSListWidgetBean;

// The agenda row of a meeting that has not started: state, number, subject, seminar tag, start and
// creator, with a menu to edit or cancel it (its creator only), a copy of its invitation and a join.
// Clicks elsewhere reach the agenda, which opens the detail panel.
class ItemBegain : public QWidget
{
    Q_OBJECT
public:
    // Entries of the more menu.
    enum MenuEntry { EditEntry = 0, CancelEntry = 1 };
    // How long after the menu closed the more button stays deaf (the press that closed it is not a new
    // open).
    static constexpr int kReopenDelayMs = 220;

    explicit ItemBegain(QWidget* parent = nullptr);
    ~ItemBegain() override;

    void setData(const MeetingListItem& record);
    const MeetingListItem& item() const { return m_item; }
    TSListWidget* popupMenu() const { return m_popupMenu; }

signals:
    // The meeting was cancelled: the agenda reloads page 1.
    void notify_parentlist_flush();
    // Edit request for the meeting home page: ("PLAN_MEET_EDIT", number, subject, "1" seminar / "0").
    void notify_tab_meetting_signal(QString type, QString a2, QString a3, QString a4);

public slots:
    void togglePopup();
    void popwindow_slot(int index);
    void handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options);
    void on_pushButton_rightIcon_clicked();
    void on_pushButton_enter_clicked();

private:
    void initPopupMenu();
    void connectMoreButton();
    void sendCancel();
    void onCancelled(const HttpAnswer& answer);

    std::unique_ptr<Ui::ItemBegainClass> ui;
    TSListWidget* m_popupMenu = nullptr;
    TSListWidgetBean* m_menuBean = nullptr;
    MeetingListItem m_item;
    HttpRequrest* m_request = nullptr;
    AnswerRoutes m_answers{QStringLiteral("ItemBegain")};
    JoinButtonGate* m_joinGate = nullptr;
    bool m_moreConnected = false;
};

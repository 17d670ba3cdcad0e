#pragma once

#include "Meet/MeetingListItem.h"
#include "Tools/net/AnswerRoutes.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <memory>

namespace Ui {
class ItemProgressClass;
}
class HttpAnswer;
class HttpRequrest;
class JoinButtonGate;
class TSListWidget;
class TSListWidgetBean;

// The agenda row of a running meeting: number, subject, seminar tag, start and creator under the state
// "进行中", with a copy of its invitation and a join. It keeps an end-meeting menu that no control opens
// yet; popwindow_slot(0) asks and ends the meeting.
class ItemProgress : public QWidget
{
    Q_OBJECT
public:
    explicit ItemProgress(QWidget* parent = nullptr);
    ~ItemProgress() override;

    void setData(const MeetingListItem& item);
    const MeetingListItem& item() const { return m_item; }
    TSListWidget* endMenu() const { return m_endMenu; }

signals:
    // The meeting was ended: the agenda reloads page 1.
    void notify_parentlist_flush();

public slots:
    void on_pushButton_enter_clicked();
    void handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options);
    void popwindow_slot(int index);
    void on_pushButton_copy_clicked();

private:
    void sendEnd();
    void onEndFailed(const HttpAnswer& answer);

    std::unique_ptr<Ui::ItemProgressClass> ui;
    MeetingListItem m_item;
    QString m_meetingId;
    HttpRequrest* m_request = nullptr;
    AnswerRoutes m_answers{QStringLiteral("ItemProgress")};
    TSListWidget* m_endMenu = nullptr;
    TSListWidgetBean* m_menuBean = nullptr;
    JoinButtonGate* m_joinGate = nullptr;
};

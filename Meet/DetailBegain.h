#pragma once

#include "Model/MeetingDetailReply.h"
#include "platform/bridge/MeetSdkConfInfo.h"
#include "Tools/net/AnswerRoutes.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <memory>

namespace Ui {
class DetailBegainClass;
}
class DetailUrl;
class HttpAnswer;
class HttpRequrest;
class JoinButtonGate;

// The detail panel of a coming or running meeting at the right edge of the agenda: subject, state, start,
// creator, number, passwords, agenda and the first participants, with sharing, joining, copying the number
// and the whole participant list. While shown it follows the engine's meeting list: a change that still
// holds the meeting reloads it, one that no longer does closes it.
class DetailBegain : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 426;
    static constexpr int kCreatorWidth = 180;
    static constexpr int kSubjectWidth = 160;

    explicit DetailBegain(QWidget* parent = nullptr);
    ~DetailBegain() override;

    // Fills the panel from a detail answer and shows it. The panel shares the reply with the invitation
    // panel and its QR card, so a replaced reply lives as long as one of them holds it.
    void setData(QSharedPointer<MeetingDetailReply> reply);

    QString meetingId() const { return m_reply ? m_reply->meeting.conferenceId : QString(); }
    QSharedPointer<MeetingDetailReply> reply() const { return m_reply; }
    // The invitation panel once "分享会议" made it.
    DetailUrl* invitePanel() const;

    // Asks the service for the shown meeting again; the answer refills the panel while it still shows it.
    void refreshDetail();

signals:
    // The panel closed itself, or a join took the user away.
    void widgetClose();

public slots:
    void on_pushButton_close_clicked();
    void on_pushButton_shared_clicked();
    void handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options);
    void on_just_join_clicked();
    void on_meet_number_clicked();
    void on_shareBtn_clicked(bool checked);
    void on_pushButton_copy_clicked();
    void on_pushButtonMore_clicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void onMeetListChanged(const QList<MeetSdkConfInfo>& list);
    void onDetail(const HttpAnswer& answer);
    void fillState(const MeetingDetailRecord& m);
    void fillAgenda(const MeetingDetailRecord& m);
    void fillNames();
    QString displayNumber() const;
    void copyNumber(const QString& number, const QString& toast);

    std::unique_ptr<Ui::DetailBegainClass> ui;
    QSharedPointer<MeetingDetailReply> m_reply;
    QString m_shownMeetingId;
    HttpRequrest* m_request = nullptr;
    AnswerRoutes m_answers{QStringLiteral("DetailBegain")};
    JoinButtonGate* m_joinGate = nullptr;
    QPointer<DetailUrl> m_invitePanel;
};

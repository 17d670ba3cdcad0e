#pragma once

#include "Book/AddrBookContactType.h"
#include "Book/EnterpriseContactBean.h"
#include "Tools/net/AnswerRoutes.h"
#include "Tools/net/AnswerSequence.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <memory>

namespace Ui {
class SearchContactDetail;
}
class AddrBookGroupContactEdit;
class DetailContactEdit;
class HttpAnswer;
class HttpRequrest;
class SidePanel;
class VideoCallButton;

// The card of a search hit, by kind: a frequent contact (edit), a personal-group member (edit of the
// name in the group, and "退出群组" on the user's own card in a group he does not lead), a directory or
// enterprise-group member (details asked of the service; only the answer for the member asked last fills
// the card), or a network-wide hit. Calls and leaving are left to the host through signals.
class SearchContactDetail : public QWidget
{
    Q_OBJECT
public:
    explicit SearchContactDetail(QWidget* parent = nullptr);
    ~SearchContactDetail() override;

    void setData(const EnterpriseContactBean& contact, AddrBookContactType type);
    void resetView();
    // The host did not start the call the card asked for: the button follows the meeting state again.
    void releaseCall();

    const EnterpriseContactBean& contact() const { return m_contact; }
    AddrBookContactType contactType() const { return m_contactType; }
    DetailContactEdit* editPage() const { return m_editPage; }
    AddrBookGroupContactEdit* groupEditPage() const { return m_groupEditPage; }

signals:
    void LeaveGroup(EnterpriseContactBean contact);
    void CreateCall(EnterpriseContactBean contact);
    void refreshDataListSignal();

public slots:
    void on_pushButton_videocall_clicked();
    void on_pushButton_add_clicked();
    void handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap option);
    void on_pushButton_edit_clicked();
    void on_pushButton_close_clicked();
    void on_pushButton_group_clicked();
    void enterMeetingBtnEnableSlot(bool enable);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showMember();
    void showGroupMember();
    void showDetails(const HttpAnswer& answer);
    void memberAdded();

    std::unique_ptr<Ui::SearchContactDetail> ui;
    HttpRequrest* m_request = nullptr;
    EnterpriseContactBean m_contact;
    DetailContactEdit* m_editPage = nullptr;
    AddrBookGroupContactEdit* m_groupEditPage = nullptr;
    SidePanel* m_editPlace = nullptr;
    SidePanel* m_groupEditPlace = nullptr;
    AddrBookContactType m_contactType = OtherContact;
    VideoCallButton* m_call = nullptr;
    AnswerSequence m_details{QStringLiteral("memberDetails")};
    AnswerRoutes m_answers{QStringLiteral("SearchContactDetail")};
};

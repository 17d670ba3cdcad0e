#pragma once

#include "Book/EnterpriseContactBean.h"
#include "Tools/net/AnswerRoutes.h"
#include "Tools/net/AnswerSequence.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <memory>

namespace Ui {
class DetailContact1Class;
}
class DetailContactEdit;
class HttpRequrest;
class SidePanel;
class VideoCallButton;

// The card of an enterprise-directory member: asks the service for the member's full record, then shows
// name, number, business type, enterprise, department, position and masked e-mail with "视频呼叫" and
// "添加至常用联系人". Only the answer for the member asked last fills it. It shows itself once the member
// is on screen, hides itself after an addition, and clears itself whenever it is hidden or closed.
class DetailContact1 : public QWidget
{
    Q_OBJECT
public:
    explicit DetailContact1(QWidget* parent = nullptr);
    ~DetailContact1() override;

    void setEditVisible(bool visible);
    void setContact(const EnterpriseContactBean& contact);
    const EnterpriseContactBean& contact() const { return m_contact; }
    DetailContactEdit* editPage() const { return m_editPage; }

public slots:
    void on_btn_close_clicked();
    void on_pushButton_videocall_clicked();
    void on_pushButton_add_clicked();
    void on_pushButton_edit_clicked();
    void handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options);
    void enterMeetingBtnEnableSlot(bool enabled);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showMember();
    void memberAdded();
    void clearView();
    // The flat look the button takes once the meeting state has changed.
    void paintCallButton(bool enabled);

    std::unique_ptr<Ui::DetailContact1Class> ui;
    DetailContactEdit* m_editPage = nullptr;
    SidePanel* m_editPlace = nullptr;
    HttpRequrest* m_request = nullptr;
    VideoCallButton* m_call = nullptr;
    AnswerSequence m_details{QStringLiteral("memberDetails")};
    AnswerRoutes m_answers{QStringLiteral("DetailContact1")};
    EnterpriseContactBean m_contact;
};

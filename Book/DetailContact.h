#pragma once

#include "Book/EnterpriseContactBean.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace Ui {
class DetailContactClass;
}
class DetailContactEdit;
class SidePanel;
class VideoCallButton;

// The card of a frequent contact: name, number, business type and group, "视频呼叫" (a meeting with the
// user and the contact after a question) and "编辑" (the edit page slid in over the card's right edge).
// Sends nothing itself; after a saved edit it closes and tells its host to reload.
class DetailContact : public QWidget
{
    Q_OBJECT
public:
    explicit DetailContact(QWidget* parent = nullptr);
    ~DetailContact() override;

    void setContact(const EnterpriseContactBean& contact);
    const EnterpriseContactBean& contact() const { return m_contact; }
    DetailContactEdit* editPage() const { return m_editPage; }

signals:
    void refreshListWidgetDataSignal();

public slots:
    void on_videocall_clicked();
    void on_pushButton_edit_clicked();
    void on_btn_close_clicked();
    void enterMeetingBtnEnableSlot(bool enabled);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    std::unique_ptr<Ui::DetailContactClass> ui;
    DetailContactEdit* m_editPage = nullptr;
    SidePanel* m_editPlace = nullptr;
    VideoCallButton* m_call = nullptr;
    EnterpriseContactBean m_contact;
};

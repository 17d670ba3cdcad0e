#pragma once

#include "Tools/widgets/MWidgetBase.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace Ui {
class MeetFastClass;
}
class PasswordTips;
struct EngineConfParam;

// The quick-meeting panel: subject, media, personal number, guest password and join scope, handed to the
// start-and-join controller as one instant meeting. One object, reused; closing only hides it.
class MeetFast : public MWidgetBase
{
    Q_OBJECT
public:
    explicit MeetFast(QWidget* parent = nullptr);
    ~MeetFast() override;

    // Every control back to its start state; a subject kept after a failed start survives one reset.
    void resetForm();
    void resetWithCaption(const QString& subject);

    // The instant meeting the form describes now (subject as it stands in the field).
    EngineConfParam meetingRecord() const;
    // Heights of the panel with and without the join-scope row.
    static constexpr int kHeightPersonal = 410;
    static constexpr int kHeightEnterprise = 462;
    static constexpr int kEnterGuardMs = 500;

    // Who starts the meeting: the start-and-join controller unless replaced (tests watch the hand-over).
    using CreateStarter = std::function<int(const EngineConfParam&, std::function<void(int)>, bool)>;
    void setCreateStarter(CreateStarter starter) { m_starter = std::move(starter); }

    PasswordTips* helpBubble() const { return m_tips; }
    QString keptSubject() const { return m_keptSubject; }

public slots:
    void on_meet_enter_clicked();
    void on_password_stateChanged(int state);
    void on_personal_stateChanged(int state);
    void on_pushButton_personal_clicked();
    void enterMeetingBtnEnableSlot(bool enabled);
    int getJoinFlag();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void onCreateResult(int result, const QString& subject);

    std::unique_ptr<Ui::MeetFastClass> ui;
    PasswordTips* m_tips = nullptr;
    bool m_nonEnterprise = false;
    QString m_keptSubject;
    CreateStarter m_starter;
};

#pragma once

#include "platform/os/CoverWatch.h"
#include "Tools/net/AnswerRoutes.h"
#include "Tools/net/AnswerSequence.h"
#include "Tools/widgets/MDialogBase.h"
#include "Video/InvitationFields.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariantMap>

#include <memory>

class HttpAnswer;
class HttpRequrest;
class QClipboard;
class QJsonObject;

namespace Ui {
class MeetInfoTips;
}

// The clipboard invitation prompt. While a user is logged in it watches the system clipboard; a text
// copied in another application that names a meeting (an invitation, a share link, a bare number) is
// described by the service (ServicePaths::meetingBrief) and offered on a small always-on-top card. Joining
// goes the call-up way: the number and its random value or password go into DataCenter's call-up fields
// and DataCenter::outsideMeetingStart is emitted. One per process, kept by the home page.
class MeetInfoTips : public MDialogBase
{
    Q_OBJECT
public:
    explicit MeetInfoTips(QWidget* parent = nullptr);
    ~MeetInfoTips() override;

    // Offers one text to the prompt: parsed, and when it names a meeting the brief request goes out.
    // Ignored while a brief request is out or when the settings' clipboard switch is off.
    void setMeetInfoText(const QString& text);
    // The fields of a copied text, against the service's origin (DataCenter). Reads no member state.
    static InvitationFields parseInvitationText(const QString& text);

    // The fields of the last text offered; "加入会议" hands them over.
    const InvitationFields& invitation() const { return m_invitation; }
    bool isWaitingForBrief() const { return waitForHttp; }
    bool isCreator() const { return m_isCreator; }

public slots:
    void handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options);
    // The clipboard changed: offer its text unless something says to leave it.
    void onClipboardChanged();
    // Each poll tick: once after a login, look at what is already on the clipboard. The poll rests while
    // the main window is wholly covered and runs again when it is uncovered.
    void checkClipboardOnce();
    // No brief answer in time: the prompt takes texts again (a late answer of that request still counts).
    void onBriefTimeout();

private slots:
    void on_pushButton_join_clicked();
    void on_pushButton_no_clicked();
    void on_pushButton_clicked();

private:
    void onBrief(const HttpAnswer& answer);
    void onBriefFailed(const HttpAnswer& answer);
    // A current brief answer ends the wait, whatever it says.
    void endBriefWait();
    void showCard(const QJsonObject& answer);
    // Follows whether the main window is covered, from the window it is shown in.
    void watchMainWindowCover();
    // Polls while a look at the clipboard is still owed and the main window is not covered.
    void startPoll();
    QString timeText(const QString& startTime) const;

    std::unique_ptr<Ui::MeetInfoTips> ui;
    HttpRequrest* m_request = nullptr; // child
    bool waitForHttp = false;          // a brief request is out, neither answered nor timed out
    InvitationFields m_invitation;
    bool m_isCreator = false;          // "isCreator" of the last successful brief answer
    bool m_checkOnce = true;           // the next poll tick may look at the clipboard once
    QPointer<QClipboard> m_clipboard;
    QTimer* m_pollTimer = nullptr;    // child
    QTimer* m_briefTimeout = nullptr; // child
    // The poll rests while the main window is covered.
    CoverWatch m_mainCover{this, [this](bool covered) {
        if (covered)
            m_pollTimer->stop();
        else
            startPoll();
    }};
    // Moves on each time the kept invitation is replaced; a brief answer counts only for the number it
    // was sent with, so a late answer never shows one meeting while "加入会议" joins another.
    AnswerSequence m_briefs;
    AnswerRoutes m_answers{QStringLiteral("MeetInfoTips")};
};

#pragma once

#include "Tools/net/AnswerRoutes.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <memory>

namespace Ui {
class Tessaly;
}

class AboutUs;
class AddrBook;
class HttpAnswer;
class HttpRequrest;
class MainAiPage;
class MainRoomPage;
class Meet;
class MeetInfoTips;
class MeetSchedule;
class MyInfo;
class NoWebWarnning;
class RoundShadowMenuFt;
class UploadLogWidget;

// The home page of the main window's stack: the navigation column (avatar, page buttons, web management,
// "more" menu) and the stack of its pages, which are made on first use. It also owns the windows other
// parts open through it (my-info card, about page, log upload) and asks the service for the portal nonce
// and the help documents' addresses.
class Tessaly : public QWidget
{
    Q_OBJECT
public:
    // Logical page numbers of switchPage.
    enum Page { MeetPage = 0, AgendaPage = 1, RoomPage = 2, AiPage = 3 };
    // Delay between the AI page's reload and its selection.
    static constexpr int kAiSelectDelayMs = 300;

    explicit Tessaly(QWidget* parent = nullptr);
    ~Tessaly() override;

    Meet* meetPage() const { return m_meet; }
    // Back to the meeting page, prompt for clipboard invitations, web management for paying accounts.
    void refreshHome();
    // 0 when the number names a page; any other number comes back unchanged.
    int switchPage(int number);
    // The avatar picked in the settings ("General/profile_index", a whole number 0-9).
    void updateAvatar();
    // The log-upload window, made once; it deletes itself when closed.
    UploadLogWidget* uploadLogWidget();
    // Points the AI page's view at the assistant's address and loads it.
    void reloadAiPage();

    // The avatar style for a stored profile index; anything but a whole number 0-9 counts as "0".
    static QString avatarStyle(const QString& profileIndex);

    // Made on first use (null until then).
    MeetSchedule* agendaPage() const { return m_agenda; }
    AddrBook* addrBook() const { return m_book; }
    MainAiPage* aiPage() const { return m_ai; }
    MyInfo* myInfo() const { return m_myInfo; }
    MeetInfoTips* meetInfoTips() const { return m_meetInfoTips; }
    AboutUs* aboutUs() const { return m_about; }
    RoundShadowMenuFt* moreMenu() const { return m_menu; }
    NoWebWarnning* noWebWarning() const { return m_noWeb; }
    HttpRequrest* requester() const { return m_request; }

public slots:
    void showBook();

private slots:
    void on_pushButton_record_clicked(bool checked);
    void enterMeetingBtnEnableSlot(bool enabled);
    void on_pushButton_meeting_clicked(bool checked);
    void on_pushButton_more_clicked();
    void on_pushButton_myInfo_clicked(bool checked);
    void on_pushButton_agenda_clicked(bool checked);
    void handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options);
    void on_pushButton_webmanager_clicked();
    void menuItemClicked(int id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void hideFloatWidgets();
    // POST with an empty JSON body to a path of the service.
    void post(const QString& path, const QString& tag);
    void requestAi();
    void selectAiPageLater();
    // Opens a help or portal address from a success answer; an empty value opens nothing.
    void openFromAnswer(const QString& tag, const QString& url);
    void declareAnswers();
    void onPortalNonce(const HttpAnswer& answer);

    std::unique_ptr<Ui::Tessaly> ui;
    Meet* m_meet = nullptr;                    // child, stack position 0
    MeetSchedule* m_agenda = nullptr;          // child
    MainRoomPage* m_room = nullptr;            // child
    AddrBook* m_book = nullptr;                // child
    MainAiPage* m_ai = nullptr;                // child
    MyInfo* m_myInfo = nullptr;                // child of its white cover, which this page owns
    MeetInfoTips* m_meetInfoTips = nullptr;    // lives until the process ends (no owner)
    AboutUs* m_about = nullptr;                // no parent; lives until the process ends
    QPointer<UploadLogWidget> m_uploadLog;     // deletes itself on close
    NoWebWarnning* m_noWeb = nullptr;          // child
    RoundShadowMenuFt* m_menu = nullptr;       // child
    HttpRequrest* m_request = nullptr;         // child
    AnswerRoutes m_answers{QStringLiteral("Tessaly")};
    int m_savedWidth = 0;
    int m_savedHeight = 0;
    bool m_aiNotOpened = true;
    // Bumped by every switchPage: a delayed AI selection only goes ahead while it is unchanged.
    quint64 m_switchSerial = 0;
};

#pragma once

#include <QByteArray>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include "Meet/MeetBook.h"
#include "Tools/net/AnswerRoutes.h"
#include "Video/MeetFast.h"
#include "Video/MeetJoin.h"

#include <memory>

namespace Ui {
class MeetClass;
}

class AiFloatWidget;
class BookMeetMenu;
class HttpAnswer;
class HttpRequrest;
class NoticeWindow;

// The home page's meeting page (page 0): the entry buttons (join, quick meeting, booking, contacts), the
// service's scrolling notice, the bar for running or coming meetings, the booking menu with the seminar
// portal, the AI entry and the network-error strip. It owns the pop-up panels its buttons open (made on
// first use, parented to the main window, reused) and routes the meeting pages' requests to open the
// booking window or the agenda. Posted work of the meeting engine uses it as context, so that it is
// dropped once the page is gone.
class Meet : public QWidget
{
    Q_OBJECT
public:
    explicit Meet(QWidget* parent = nullptr);
    ~Meet() override;

    // Hides the quick-meeting and join-by-number panels once a meeting runs.
    void hideStartPanels();
    // The feature guide's rectangle in main-window coordinates: the quick-meeting button for indexes 0
    // and 2; for the others from the quick-meeting button to the booking column's bottom-right corner.
    QRect buttonRect(int index) const;

    // Asks the service whether meetings are running or about to start ("SCHDULE").
    void requestScheduleHint();
    // Brings the page up to date each time the home page shows it.
    void refreshOnShow();

    void setNetErrorVisible(bool visible);
    bool isNetErrorVisible() const;
    // The join (quick-meeting) panel when it exists and is visible, else null.
    QWidget* visibleJoinPanel() const;
    QWidget* visibleFastPanel() const;
    // Shows the booking menu's arrow only for users who may hold seminars.
    void updateWebinarEntry();

    // One process-wide cache of pixmaps by resource path.
    static QPixmap cachedPixmap(const QString& path);

    // The panels while they exist; the join panel's slot empties when it deletes itself.
    QPointer<MeetJoin> joinPanel;
    QPointer<MeetFast> fastPanel;
    MeetBook* bookWindow() const { return m_book; }
    NoticeWindow* noticeWindow() const;
    BookMeetMenu* bookMenu() const { return m_menu; }
    AiFloatWidget* aiEntry() const { return m_ai; }
    HttpRequrest* requester() const { return m_request; }
    bool schedulePending() const { return m_schedulePending; }

signals:
    // The AI assistant entry was clicked.
    void aiClicked();

public slots:
    void switch_tab_meetting_slot(QString type, QString a2, QString a3, QString a4);
    // 1 the join panel, 2 the quick-meeting panel, 3 the booking window; other values do nothing.
    void closeWidget(int which);
    // Opens the join-by-number panel.
    void showJoinMeet();
    void popMenu_slot();
    void togglePlanPopup(bool checked);
    void on_pushButton_6_clicked();
    void enterMeetingBtnEnableSlot(bool on);
    void on_pushButton_hide_clicked();
    void on_btnPlanLeft_clicked();
    void handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showFast();
    void showBook();
    void requestRollNotice();
    void declareAnswers();
    void onSchedule(const HttpAnswer& answer);
    void onNotice(const HttpAnswer& answer);
    void onMeetListChanged();
    void onNonce(const QString& nonce);
    void showNoticeWindow();
    void rearmPlanMenu();
    void onRightsUpdate();
    void onAiWidgetUpdate();
    void applyBackground();
    void placeAiEntry();
    // Centres a panel on the main window; once more when the event loop runs for an existing one.
    template <class Panel>
    Panel* showPanel(QPointer<Panel>& slot, QWidget* anchor, bool watchDestroyed, bool forceShow);

    bool m_noticeOpen = true; // cleared once the user closes the notice bar
    std::unique_ptr<Ui::MeetClass> ui;
    QPointer<MeetBook> m_book;
    AiFloatWidget* m_ai = nullptr;         // child
    QPointer<NoticeWindow> m_notice;       // child of the main window, deletes itself on close
    bool m_portalPending = false;          // a nonce for the seminar portal was asked for
    bool m_schedulePending = false;        // the meeting list changed while the page was hidden
    BookMeetMenu* m_menu = nullptr;        // child
    HttpRequrest* m_request = nullptr;     // child
    AnswerRoutes m_answers{QStringLiteral("Meet")};
};

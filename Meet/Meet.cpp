/*
 * Runs the meeting start page: its entry buttons open the join, quick-start and booking panels,
 * which are created on first use by showPanel and reused afterwards. Pages and panels ask for one
 * another through switch_tab_meetting_slot, which the booking panel's signal also reaches. Service
 * answers arrive in handleHttpResponse and are routed by tag, the agenda hint to onSchedule and
 * the rolling notice to onNotice. DataCenter signals drive the enabled state, rights and AI entry.
 * Agenda changes that arrive while the page is hidden wait in m_schedulePending until
 * refreshOnShow.
 */
#include "Meet/Meet.h"
#include "Services/ShellServices.h"
#include "ui_Meet.h"

#include "DataCenter.h"
#include "Model/LoginInfoBean.h"
#include "Main/MainAiPage.h"
#include "Main/MainWindow.h"
#include "Main/NoticeWindow.h"
#include "Main/Tessaly.h"
#include "Meet/AiFloatWidget.h"
#include "Meet/BookMeetMenu.h"
#include "Meet/MeetSchedule.h"
#include "platform/bridge/EngineSignals.h"
#include "QsLog/Logger.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/net/ServicePaths.h"
#include "Tools/util/AppResources.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/WindowPlacement.h"

#include <QEvent>
#include <QHash>
#include <QJsonObject>
#include <QResizeEvent>
#include <QTimer>

namespace {
// Both tags tie a post to its handlers in declareAnswers, so the spelling matters only in that the
// same constant is used in both places.
const QString kTagSchedule = QStringLiteral("SCHDULE");
const QString kTagNotice = QStringLiteral("NOTICE");
const QString kBookHoverStyle = QStringLiteral("color: #0894F7; font-size: 16px;border:none;");
const QString kBookLeaveStyle = QStringLiteral("QPushButton {border:none;font-size: 16px;color: #1D2341;line-height: 24px;}"
                                               "QPushButton:hover{color: #0894F7;}QPushButton:pressed{color: #1E5ABC;}");
const QString kBookPressStyle = QStringLiteral("color: #1E5ABC; font-size: 16px;border:none;");
constexpr int kAiMargin = 24;
constexpr int kMenuRearmMs = 220;

void hideFloatWidgets()
{
    // With no current shell there is nothing to hide, and the panel still opens.
    if (ShellServices* shell = ShellServices::current())
        shell->hideFloatWidgets();
}

template <class Button>
void setEntryImages(Button* button, const QString& name, const QString& disabled)
{
    // The name "joinmeet" gives joinmeet.png, joinmeet_hover.png and joinmeet_check.png, while the
    // disabled image is passed as a full file name because its ending varies between buttons. An
    // empty one sets no disabled image.
    const QString base = QStringLiteral(":/res/main/meet/") + name;
    button->setImage(base + QStringLiteral(".png"))
        ->setHoverImage(base + QStringLiteral("_hover.png"))
        ->setCheckedImage(base + QStringLiteral("_check.png"))
        ->setImageSize(84, 84)
        ->setVerticalMargins(0, 0);
    if (!disabled.isEmpty())
        button->setDisabledImage(QStringLiteral(":/res/main/meet/") + disabled);
}
} // namespace

Meet::Meet(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::MeetClass>())
{
    initAppResources();
    DataCenter* dc = DataCenter::instance();
    ui->setupUi(this);
    // Stays hidden until updateWebinarEntry finds the webinar right for the user.
    ui->btnPlan->hide();
    // The notice is the service's text: shown literally, never as markup.
    ui->label_notice->setTextFormat(Qt::PlainText);
    applyBackground();

    setEntryImages(ui->join, QStringLiteral("joinmeet"), QStringLiteral("joinmeet_disable.png"));
    setEntryImages(ui->fast, QStringLiteral("fastmeet"), QStringLiteral("fastmeet_disable.png"));
    setEntryImages(ui->book, QStringLiteral("book"), QString());
    setEntryImages(ui->contact, QStringLiteral("contact"), QStringLiteral("contact_dis.png"));

    m_ai = new AiFloatWidget(this);
    m_ai->hide();
    connect(dc, &DataCenter::onLoginResult, this, &Meet::onRightsUpdate);
    connect(dc, &DataCenter::flushAIWidget, this, &Meet::onAiWidgetUpdate);
    // Places the entry for the initial size; resizeEvent repeats it for later sizes.
    placeAiEntry();
    connect(m_ai, &AiFloatWidget::aiBtnClicked, this, &Meet::aiClicked);

    ui->widget_5->hide();
    m_noticeOpen = true;
    ui->widget_3->hide();
    m_request = new HttpRequrest(this);

    connect(ui->join, &QPushButton::clicked, this, &Meet::showJoinMeet);
    connect(ui->fast, &QPushButton::clicked, this, &Meet::showFast);
    connect(ui->book, &QPushButton::clicked, this, &Meet::showBook);
    connect(ui->contact, &QPushButton::clicked, this, [] {
        // The home page is looked up at the click, not captured, so a click without one does
        // nothing.
        if (Tessaly* home = DataCenter::instance()->homePage)
            home->showBook();
    });

    connect(m_request, &HttpRequrest::response, this, &Meet::handleHttpResponse);
    connect(m_request, &HttpRequrest::requestFail, this, &Meet::handleHttpResponse);
    // Declared before any request goes out, so every answer finds its handlers.
    declareAnswers();
    connect(dc, &DataCenter::enterMeetingBtnEnable, this, &Meet::enterMeetingBtnEnableSlot);
    connect(dc, &DataCenter::updateRollNotice, this, &Meet::requestRollNotice);

    ui->frame_netError->hide();
    if (dc->languageCode == QLatin1String("en-US"))
        ui->horizontalSpacer_netLeft->changeSize(244, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);

    m_menu = new BookMeetMenu(this);
    connect(m_menu, &BookMeetMenu::clickMenuItem, this, &Meet::popMenu_slot);

    // Lets eventFilter see the pointer entering, leaving and pressing the book image.
    ui->book->installEventFilter(this);
    connect(ui->btnPlan, &QPushButton::clicked, this, &Meet::togglePlanPopup);
    // togglePlanPopup disconnects the button while the menu is open, and this connection is what
    // restores it.
    connect(m_menu, &BookMeetMenu::hidden, this, &Meet::rearmPlanMenu);

    connect(EngineSignals::instance(), &EngineSignals::notify_meetListFlush, this, &Meet::onMeetListChanged);
    connect(ui->label_notice, &ScrollLabel::onClicked, this, &Meet::showNoticeWindow);
}

Meet::~Meet() = default;

NoticeWindow* Meet::noticeWindow() const { return m_notice; }

QPixmap Meet::cachedPixmap(const QString& path)
{
    // One cache for the process, filled on first use. A path that cannot be loaded is kept as a
    // null pixmap and not tried again.
    static QHash<QString, QPixmap> cache;
    auto it = cache.find(path);
    if (it == cache.end())
        it = cache.insert(path, QPixmap(path));
    return it.value();
}

void Meet::applyBackground()
{
    // Scaled from the cached original each time, not from the last result, so repeated resizing
    // does not degrade the picture.
    const QPixmap scaled = cachedPixmap(QStringLiteral(":/res/main/background.png"))
                               .scaled(ui->widget->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPalette palette = ui->widget->palette();
    palette.setBrush(ui->widget->backgroundRole(), QBrush(scaled));
    ui->widget->setPalette(palette);
    ui->widget->setAutoFillBackground(true);
}

void Meet::placeAiEntry()
{
    // On a page 1000 wide an entry 80 wide lands at x = 896, leaving the 24 margin on the right;
    // the bottom works alike.
    m_ai->move(width() - m_ai->width() - kAiMargin, height() - m_ai->height() - kAiMargin);
}

void Meet::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The entry is positioned by hand, not by a layout, so each size change has to move it.
    placeAiEntry();
    applyBackground();
}

void Meet::hideEvent(QHideEvent* event) { QWidget::hideEvent(event); }

bool Meet::eventFilter(QObject* watched, QEvent* event)
{
    // The caption under the book image follows the image's pointer states.
    if (watched == ui->book) {
        if (event->type() == QEvent::Enter)
            ui->btnPlanLeft->setStyleSheet(kBookHoverStyle);
        else if (event->type() == QEvent::Leave)
            ui->btnPlanLeft->setStyleSheet(kBookLeaveStyle);
        else if (event->type() == QEvent::MouseButtonPress)
            ui->btnPlanLeft->setStyleSheet(kBookPressStyle);
    }
    // The event is passed on, so the button still gets its hover and click handling.
    return QWidget::eventFilter(watched, event);
}

// Pop-up panels

template <class Panel>
Panel* Meet::showPanel(QPointer<Panel>& slot, QWidget* anchor, bool watchDestroyed, bool forceShow)
{
    // An existing panel is reset only while it is not visible, so this branch keeps what the user
    // typed in an open one. Callers that want a fresh form reset it themselves.
    if (slot && anchor) {
        if (!slot->isVisible())
            slot->resetForm();
        // Without forceShow an existing panel is only centred, which lets the caller load data
        // first and bring it up afterwards.
        if (forceShow)
            WindowPlacement::bringUp(slot);
        WindowPlacement::centreShown(slot, anchor);
        return slot;
    }
    if (!slot) {
        slot = new Panel(anchor);
        // The lambda keeps a reference to the slot itself, so only members of this object may be
        // passed, never a local pointer.
        if (watchDestroyed)
            connect(slot.data(), &QObject::destroyed, this, [&slot] { slot = nullptr; });
    }
    // Reached by a new panel, and by an existing one when there is no anchor; both are brought up
    // whatever forceShow says.
    slot->resetForm();
    WindowPlacement::bringUp(slot);
    if (anchor)
        WindowPlacement::centreShown(slot, anchor);
    return slot;
}

void Meet::showJoinMeet()
{
    hideFloatWidgets();
    // showPanel leaves a visible panel's form alone, so the reset is done here to start empty on
    // each press.
    if (joinPanel)
        joinPanel->resetForm();
    showPanel(joinPanel, DataCenter::instance()->mainWindow.data(), true, true);
}

void Meet::showFast()
{
    hideFloatWidgets();
    showPanel(fastPanel, DataCenter::instance()->mainWindow.data(), false, true);
}

void Meet::showBook()
{
    hideFloatWidgets();
    MeetBook* book = showPanel(m_book, DataCenter::instance()->mainWindow.data(), false, true);
    book->resetForm();
    // The panel is reused, so without UniqueConnection each opening would add a connection and one
    // signal would be handled several times.
    connect(book, &MeetBook::notify_tab_meetting_signal, this, &Meet::switch_tab_meetting_slot, Qt::UniqueConnection);
}

void Meet::closeWidget(int which)
{
    QWidget* panel = nullptr;
    switch (which) {
    // An absent panel leaves the pointer null and the call does nothing, as does a number other
    // than 1 to 3.
    case 1: panel = joinPanel; break;
    case 2: panel = fastPanel; break;
    case 3: panel = m_book; break;
    default: break;
    }
    if (panel)
        panel->close();
}

void Meet::hideStartPanels()
{
    // Hidden rather than closed, so no close event is sent; the booking panel is left as it is.
    if (fastPanel)
        fastPanel->hide();
    if (joinPanel)
        joinPanel->hide();
}

QWidget* Meet::visibleJoinPanel() const { return joinPanel && joinPanel->isVisible() ? joinPanel.data() : nullptr; }

QWidget* Meet::visibleFastPanel() const { return fastPanel && fastPanel->isVisible() ? fastPanel.data() : nullptr; }

void Meet::enterMeetingBtnEnableSlot(bool on)
{
    // Only starting or joining depends on this state; booking stays available during a meeting.
    ui->join->setEnabled(on);
    ui->fast->setEnabled(on);
}

// Goes through the image button so that the caption follows the same path to showBook.
void Meet::on_btnPlanLeft_clicked() { ui->book->click(); }

// Routing

void Meet::switch_tab_meetting_slot(QString type, QString a2, QString a3, QString a4)
{
    QWidget* anchor = DataCenter::instance()->mainWindow.data();
    if (type == QLatin1String("MEET_BOOK") || type == QLatin1String("PLAN_MEET_EDIT")) {
        const bool bookAgain = type == QLatin1String("MEET_BOOK");
        // For an edit forceShow is false: an existing panel is loaded first and brought up at the
        // end. A newly created one is shown by showPanel at once.
        MeetBook* book = showPanel(m_book, anchor, false, bookAgain);
        connect(book, &MeetBook::notify_tab_meetting_signal, this, &Meet::switch_tab_meetting_slot, Qt::UniqueConnection);
        // Has to precede loadMeeting, which would otherwise have its values wiped.
        book->resetForm();
        book->loadMeeting(a2, a4, bookAgain);
        if (!bookAgain)
            WindowPlacement::bringUp(book);
    } else if (type == QLatin1String("FAST")) {
        MeetFast* fast = showPanel(fastPanel, anchor, true, true);
        fast->resetWithCaption(a3);
    } else if (type == QLatin1String("PLAN")) {
        Tessaly* home = DataCenter::instance()->homePage;
        if (!home)
            return;
        // The page is switched before the refresh, so the agenda updates as the current page.
        home->switchPage(Tessaly::AgendaPage);
        if (MeetSchedule* agenda = home->agendaPage())
            agenda->refreshIfPlan(QStringLiteral("PLAN"));
    }
}

void Meet::on_pushButton_6_clicked() { switch_tab_meetting_slot(QStringLiteral("PLAN"), QString(), QString(), QString()); }

// Service requests

void Meet::requestScheduleHint()
{
    // One entry is enough, because onSchedule reads only the total.
    const QJsonObject body{{QStringLiteral("page"), 1}, {QStringLiteral("pageSize"), 1}};
    m_request->post(ServiceAddress::api(ServicePaths::meetingList), body, kTagSchedule, true);
}

void Meet::requestRollNotice()
{
    m_request->post(ServiceAddress::api(ServicePaths::rollNotice), QJsonObject(), kTagNotice,
                    true);
}

void Meet::onMeetListChanged()
{
    if (isVisible())
        requestScheduleHint();
    else
        m_schedulePending = true;
}

void Meet::declareAnswers()
{
    // Every failure of the agenda hint is told, over the main window; a notice that does not come only
    // hides its bar.
    m_answers.on(kTagSchedule, this, &Meet::onSchedule)
        .shows(AnswerRoutes::BoxAlways, nullptr, tr("确认"))
        .onFailure([](const HttpAnswer& answer) {
            APP_LOG(LOG_DEBUG, answer.msg());
            APP_LOG(LOG_INFO, QStringLiteral("use time:首页获取待办日程=====》失败"));
        });
    // A failed notice also hides a bar that an earlier one had filled, so no outdated text stays
    // on screen.
    m_answers.on(kTagNotice, this, &Meet::onNotice).shows(AnswerRoutes::Nothing).onFailure([this](const HttpAnswer&) {
        APP_LOG(LOG_INFO, QStringLiteral("use time:首页获取滚动公告=====》失败"));
        ui->widget_3->hide();
    });
}

void Meet::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options)
{
    m_answers.dispatch(code, body, tag, options);
}

void Meet::onSchedule(const HttpAnswer& answer)
{
    // A missing or non-numeric total reads as 0 and hides the hint.
    ui->widget_5->setVisible(answer.json().value(QStringLiteral("total")).toInt() != 0);
}

void Meet::onNotice(const HttpAnswer& answer)
{
    const QString content = answer.json().value(QStringLiteral("content")).toString();
    // Empty content hides the bar, which is how the service withdraws a notice.
    ui->widget_3->setVisible(!content.isEmpty());
    if (ui->label_notice->setText(content)) {
        // 20 px a second in 3 1/3 steps: every step wakes the program and repaints through the
        // window, so the steps are as few as a readable move allows; the AI entry's frames change
        // in the same wake-ups (FrameClock).
        ui->label_notice->setspeed(6, 300);
        ui->label_notice->updateScrolling();
    }
}

// Notice bar

void Meet::on_pushButton_hide_clicked()
{
    ui->widget_3->hide();
    m_noticeOpen = false;
}

void Meet::showNoticeWindow()
{
    if (!m_notice) {
        m_notice = new NoticeWindow(DataCenter::instance()->mainWindow.data());
        // Closing destroys the window instead of hiding it, so no plain pointer to it may be kept
        // across a close.
        m_notice->setAttribute(Qt::WA_DeleteOnClose);
    }
    // Set on every call, so a window that is already open takes over the current text.
    m_notice->setNoticeText(ui->label_notice->text());
    WindowPlacement::bringUp(m_notice);
}

// Booking menu and seminar portal

void Meet::updateWebinarEntry()
{
    const LoginInfoBean* user = DataCenter::instance()->userInfo;
    // Without user data the entry is hidden, as it is without the right.
    ui->btnPlan->setVisible(user && user->userFunction.canWebinar);
}

void Meet::togglePlanPopup(bool)
{
    if (m_menu->isVisible()) {
        m_menu->hide();
        ui->btnPlan->setChecked(false);
        return;
    }
    // Until the menu has gone and 220 ms passed, the click that closes the pop-up cannot reopen it.
    disconnect(ui->btnPlan, &QPushButton::clicked, this, &Meet::togglePlanPopup);
    const QPoint corner = ui->btnPlan->mapToGlobal(QPoint(0, 0));
    // Centres the menu under the button with a gap of 4: a button at x = 500 and 40 wide with a
    // menu 160 wide gives 500 + 20 - 80 = 440.
    m_menu->move(corner.x() + ui->btnPlan->width() / 2 - m_menu->width() / 2, corner.y() + ui->btnPlan->height() + 4);
    m_menu->show();
}

void Meet::rearmPlanMenu()
{
    QTimer::singleShot(kMenuRearmMs, this, [this] {
        // UniqueConnection covers a menu that reports itself hidden while the button is still
        // connected or more than once; a doubled connection would open and close it in one click.
        connect(ui->btnPlan, &QPushButton::clicked, this, &Meet::togglePlanPopup, Qt::UniqueConnection);
        ui->btnPlan->setChecked(false);
    });
}

void Meet::popMenu_slot()
{
    m_menu->hide();
    // One login request at a time: further menu clicks are ignored until onNonce clears the flag.
    if (m_portalPending)
        return;
    m_portalPending = true;
    DataCenter::instance()->requestPortalNonce(this, [this](const QString& nonce) { onNonce(nonce); });
}

void Meet::onNonce(const QString& nonce)
{
    if (!m_portalPending)
        return;
    // Cleared before the checks below, so an empty answer or a missing portal address does not
    // block the next attempt.
    m_portalPending = false;
    if (nonce.isEmpty())
        return;
    const LoginInfoBean* user = DataCenter::instance()->userInfo;
    const QString portal = user ? user->portalAddress() : QString();
    if (portal.isEmpty()) {
        APP_LOG(LOG_ERROR, QStringLiteral("seminar portal: no portal address, nothing opened"));
        return;
    }
    // The address carries a one-time login; Utils::openUrl logs it redacted.
    Utils::openUrl(ServiceAddress::portalAddress(portal, nonce, QStringLiteral("user_webinar_new")),
                   DataCenter::instance()->mainWindow.data());
}

// Rights and AI entry

void Meet::onRightsUpdate()
{
    if (DataCenter::instance()->canShowAiAssistant()) {
        m_ai->show();
        // The entry lies over the page's other widgets, so it has to be raised to stay visible and
        // clickable.
        m_ai->raise();
        MainAiPage::loadAssistant();
    } else {
        m_ai->hide();
    }
    updateWebinarEntry();
}

void Meet::onAiWidgetUpdate()
{
    DataCenter* dc = DataCenter::instance();
    if (dc->canShowAiAssistant()) {
        m_ai->show();
        m_ai->raise();
        // Unlike onRightsUpdate, this loads the assistant only when the home page already has its
        // AI page.
        if (dc->homePage && dc->homePage->aiPage())
            MainAiPage::loadAssistant();
    } else {
        m_ai->hide();
    }
}

// Showing the page

void Meet::refreshOnShow()
{
    if (joinPanel)
        joinPanel->resetForm();
    if (fastPanel)
        fastPanel->resetForm();
    ui->contact->setVisible(true);
    // A booking form that is still open keeps its input; only a hidden one is cleared.
    if (m_book && m_book->isHidden())
        m_book->resetForm();
    ui->frame_netError->hide();
    // A change reported while the page was hidden is checked now; a closed notice bar does not matter.
    DataCenter* dc = DataCenter::instance();
    // While there is no user record or the login status is not 1, the flag stays set and a later
    // call tries again.
    if (m_schedulePending && dc->hasUserRecord() && dc->loginStatus() == 1) {
        m_schedulePending = false;
        requestScheduleHint();
    }
}

void Meet::setNetErrorVisible(bool visible)
{
    // isHidden reads the frame's own flag, not whether it is on screen, so this also works while
    // the page is hidden. A hidden frame asked to show gives true == true and changes; a shown one
    // gives false == true and is left alone.
    if (ui->frame_netError->isHidden() == visible)
        ui->frame_netError->setVisible(visible);
}

bool Meet::isNetErrorVisible() const { return !ui->frame_netError->isHidden(); }

QRect Meet::buttonRect(int index) const
{
    QWidget* main = DataCenter::instance()->mainWindow.data();
    // Without a main window the rectangle is given in the coordinates of the window that holds
    // this page.
    if (!main)
        main = window();
    // The rectangle starts at the quick-start button in each case; indexes 0 and 2 cover that
    // button alone, others stretch to the end of widget_plan.
    const QWidget* corner = (index == 0 || index == 2) ? static_cast<QWidget*>(ui->fast) : ui->widget_plan;
    const QPoint topLeft = main->mapFromGlobal(ui->fast->mapToGlobal(QPoint(0, 0)));
    const QPoint bottomRight = main->mapFromGlobal(corner->mapToGlobal(corner->rect().bottomRight()));
    // Both corners are inclusive: an 84 by 84 button at (100, 50) ends at (183, 133), and the
    // result is again 84 by 84.
    return QRect(topLeft, bottomRight);
}

/*
 * Runs the home page: page changes go through switchPage, or showBook for the address book, and
 * both bump a serial number so that an AI page selection still waiting on its timer gives way to
 * them. The meeting page is built at once, the other pages when first needed, and then kept. Web
 * requests leave through post with a tag, come back through handleHttpResponse and are routed by
 * that tag to the handlers set in declareAnswers, which therefore has to run before a request is
 * sent. The constructor also hands this page and the meeting page to shared places where other
 * code finds them.
 */
#include "Main/Tessaly.h"
#include "Services/ShellServices.h"
#include "ui_Tessaly.h"

#include "Book/AddrBook.h"
#include "ConfigFile.h"
#include "DataCenter.h"
#include "Model/LoginInfoBean.h"
#include "Main/MainAiPage.h"
#include "Main/MainRoomPage.h"
#include "Main/MainWindow.h"
#include "Meet/HomeMeetPage.h"
#include "Meet/Meet.h"
#include "Meet/MeetSchedule.h"
#include "platform/bridge/NoWebWarnning.h"
#include "platform/bridge/QWebWidget.h"
#include "QsLog/Logger.h"
#include "Settings/AboutUs.h"
#include "Settings/MyInfo.h"
#include "Settings/Settings.h"
#include "Settings/UploadLogWidget.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/RequestOptions.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/net/ServicePaths.h"
#include "Tools/report/LogRedactor.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/WindowPlacement.h"
#include "Tools/widgets/CoveredPopup.h"
#include "Tools/widgets/RoundShadowMenuFt.h"
#include "Video/MeetInfoTips.h"

#include <QCoreApplication>
#include <QHoverEvent>
#include <QIcon>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTimer>

namespace {
// A tag travels with its request and comes back with the answer, where it picks the handler, so
// each tag must stay unique among the routes.
const QString kTagWebManager = QStringLiteral("WEBMANAGER");
const QString kTagFaq = QStringLiteral("MORE_MENU_BROWSER_FAQ");
const QString kTagManual = QStringLiteral("MORE_MENU_BROWSER_MANUAL");
const QString kToolTipStyle = QStringLiteral(
    "QToolTip{border:1px solid rgb(118, 118, 118);background-color: #ffffff; color:#484848; font-size:14px;}");

// The icon of a page button: its own picture, another when checked.
void setPageIcon(QPushButton* button, const QString& normal, const QString& checked)
{
    // A push button draws its icon beside the text; the picture goes into the style sheet instead, at the
    // top centre, with the text under it (5 px above the picture, the text in the lower 26 px).
    button->setIcon(QIcon());
    // The form's hover and checked rules set the whole background, so every state names the picture's
    // placement again.
    const QString picture = QStringLiteral("background-image: url(%1); background-repeat: no-repeat;"
                                           " background-position: top center; background-origin: padding;");
    // The rules are appended, since setStyleSheet replaces what was there. The inner arg fills in
    // the picture, the outer one puts the result in both %1 places. The checked rule comes last,
    // so a button both checked and hovered keeps its checked picture.
    button->setStyleSheet(button->styleSheet()
                          + QStringLiteral("QPushButton{border-top: 5px solid transparent; padding-top: 22px;}")
                          + QStringLiteral("QPushButton{%1}QPushButton:hover{%1}").arg(picture.arg(normal))
                          + QStringLiteral("QPushButton:checked{%1}").arg(picture.arg(checked)));
}
}

Tessaly::Tessaly(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::Tessaly>())
{
    // setupUi also connects the on_pushButton_..._clicked slots by name, so renaming a button in
    // the form or a slot here cuts the link without a compile error.
    ui->setupUi(this);
    setObjectName(QStringLiteral("Tessaly"));
    setPageIcon(ui->pushButton_meeting, QStringLiteral(":/res/main/meet.png"), QStringLiteral(":/res/main/meet_check.png"));
    setPageIcon(ui->pushButton_agenda, QStringLiteral(":/res/main/agenda.png"), QStringLiteral(":/res/main/agenda_check.png"));
    setPageIcon(ui->pushButton_record, QStringLiteral(":/res/main/record.png"), QStringLiteral(":/res/main/record_check.png"));
    ui->pushButton_webmanager->setToolTip(tr("会议管理平台"));
    // A tool tip takes its look from the style sheet of its widget, so the rule is added to the
    // button's own sheet.
    ui->pushButton_webmanager->setStyleSheet(ui->pushButton_webmanager->styleSheet() + kToolTipStyle);
    ui->pushButton_more->setToolTip(tr("更多"));
    ui->pushButton_more->setStyleSheet(ui->pushButton_more->styleSheet() + kToolTipStyle);
    setWindowTitle(QStringLiteral(" "));
    setWindowIcon(QIcon(QStringLiteral(":/res/logo/128.png")));
    updateAvatar();

    // The window's size at construction is what eventFilter goes back to when the window state
    // changes to anything but maximized.
    if (QWidget* top = window()) {
        m_savedWidth = top->width();
        m_savedHeight = top->height();
    }
    // Closing the page deletes it, so it has to be made with new.
    setAttribute(Qt::WA_DeleteOnClose);
    // Promises Qt that painting covers the whole area; Qt then does not erase the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    installEventFilter(this);

    // Pages are made inside the stack: a styled page moved there afterwards would be styled again.
    m_meet = new Meet(ui->stackedWidget);
    DataCenter* dc = DataCenter::instance();
    dc->homePage = this;
    HomeMeetPage::set(m_meet);
    ui->stackedWidget->addWidget(m_meet);
    // setChecked emits no clicked signal, so this marks the button without running switchPage.
    ui->pushButton_meeting->setChecked(true);

    connect(dc, &DataCenter::enterMeetingBtnEnable, this, &Tessaly::enterMeetingBtnEnableSlot);

    m_request = new HttpRequrest(this);
    // Both outcomes go to one handler, since a route holds the success and the failure handling of
    // its tag together.
    connect(m_request, &HttpRequrest::response, this, &Tessaly::handleHttpResponse);
    connect(m_request, &HttpRequrest::requestFail, this, &Tessaly::handleHttpResponse);
    declareAnswers();

    connect(m_meet, &Meet::aiClicked, this, &Tessaly::requestAi);
    // Leaves the AI page when it may no longer be shown; with another page in front nothing
    // happens.
    connect(dc, &DataCenter::flushAIWidget, this, [this] {
        if (m_ai && ui->stackedWidget->currentWidget() == m_ai && !DataCenter::instance()->canShowAiAssistant())
            switchPage(MeetPage);
    });

    m_about = new AboutUs(nullptr);
}

// The about page and the clipboard prompt have no parent and live until the process ends.
Tessaly::~Tessaly() = default;

// The WebView2 check is only reached on a Windows before 10; later systems go straight to the AI
// page. An old system without it gets the warning instead.
void Tessaly::requestAi()
{
    if (!Utils::isPreWindows10() || Utils::isWebView2Available()) {
        switchPage(AiPage);
        return;
    }
    if (!m_noWeb)
        m_noWeb = new NoWebWarnning(this);
    m_noWeb->show();
}

void Tessaly::hideFloatWidgets()
{
    if (ShellServices* shell = ShellServices::current())
        shell->hideFloatWidgets();
}

// The range is tested before the serial is raised: switchPage(7) hides the floating widgets and
// returns 7, but leaves a waiting AI selection alone.
int Tessaly::switchPage(int number)
{
    hideFloatWidgets();
    if (number < MeetPage || number > AiPage)
        return number;
    // A page picked now cancels an AI selection still waiting.
    ++m_switchSerial;
    switch (number) {
    case MeetPage:
        m_meet->refreshOnShow();
        ui->pushButton_meeting->setChecked(true);
        // Index 0 stays valid because the other pages are inserted at 1 or above. Their own
        // positions depend on the order of opening: if the stack holds just the meeting page, the
        // room page asked for at 2 is appended at 1, and the agenda page opened later pushes it to
        // 2. So they are selected by pointer.
        ui->stackedWidget->setCurrentIndex(0);
        return 0;
    case AgendaPage:
        if (!m_agenda) {
            m_agenda = new MeetSchedule(ui->stackedWidget);
            ui->stackedWidget->insertWidget(1, m_agenda);
        }
        ui->pushButton_agenda->setChecked(true);
        m_agenda->refreshList();
        ui->stackedWidget->setCurrentWidget(m_agenda);
        return 0;
    case RoomPage:
        if (!m_room) {
            m_room = new MainRoomPage(ui->stackedWidget);
            ui->stackedWidget->insertWidget(2, m_room);
        }
        ui->pushButton_record->setChecked(true);
        m_room->refreshOnShow();
        ui->stackedWidget->setCurrentWidget(m_room);
        return 0;
    case AiPage:
        if (!m_ai) {
            m_aiNotOpened = false;
            m_ai = new MainAiPage(ui->stackedWidget);
            connect(m_ai, &MainAiPage::closeRequested, this, [this] { switchPage(MeetPage); });
            // The page takes the area of the stack's visible children before it is inserted and
            // starts loading.
            m_ai->resize(ui->stackedWidget->childrenRect().size());
            ui->stackedWidget->insertWidget(3, m_ai);
        }
        // Each opening loads the assistant again, not only the first. The current page stays in
        // front until the delay is over.
        reloadAiPage();
        selectAiPageLater();
        return 0;
    }
    return number;
}

// The selection waits for the reload; a page picked meanwhile wins.
void Tessaly::selectAiPageLater()
{
    // Example: the AI page is picked at serial 7 and the meeting page 100 ms later, which makes it
    // 8; when the timer fires, 7 no longer matches and nothing is selected. With this as context
    // the timer does nothing once the page is destroyed.
    const quint64 serial = m_switchSerial;
    QTimer::singleShot(kAiSelectDelayMs, this, [this, serial] {
        if (serial == m_switchSerial && m_ai)
            ui->stackedWidget->setCurrentWidget(m_ai);
    });
}

void Tessaly::reloadAiPage()
{
    // The AI page exists only after its first opening, and this method can be called from outside
    // before that.
    if (!m_ai)
        return;
    m_ai->webWidget()->setUrl(MainAiPage::assistantUrl);
    m_ai->webWidget()->reload();
}

void Tessaly::refreshHome()
{
    switchPage(MeetPage);
    if (!m_meetInfoTips) {
        MeetInfoTips* tips = nullptr;
        createCoveredPopup(&tips, nullptr, QStringLiteral("background: white;"), false);
        m_meetInfoTips = tips;
    }
    // Set on each refresh, so the button follows the account in use at that time.
    ui->pushButton_webmanager->setVisible(!DataCenter::instance()->isPersonalFreeAccount());
}

// The signal carries the state after the click, so a click that leaves the button unchecked
// changes no page. The agenda and record slots rely on the same rule.
void Tessaly::on_pushButton_meeting_clicked(bool checked)
{
    hideFloatWidgets();
    if (checked)
        switchPage(MeetPage);
}

void Tessaly::on_pushButton_agenda_clicked(bool checked)
{
    if (checked)
        switchPage(AgendaPage);
}

void Tessaly::on_pushButton_record_clicked(bool checked)
{
    if (checked)
        switchPage(RoomPage);
}

void Tessaly::enterMeetingBtnEnableSlot(bool enabled)
{
    if (enabled)
        refreshHome();
}

void Tessaly::showBook()
{
    if (!m_book) {
        m_book = new AddrBook(ui->stackedWidget);
        ui->stackedWidget->insertWidget(3, m_book);
    }
    hideFloatWidgets();
    // The book is not a switchPage number, so the serial has to be raised here; otherwise a
    // waiting AI selection would cover the book a moment later.
    ++m_switchSerial;
    ui->pushButton_meeting->setChecked(true);
    m_book->resetView();
    ui->stackedWidget->setCurrentWidget(m_book);
}

void Tessaly::on_pushButton_more_clicked()
{
    // The opening menu can keep the button from noticing that the pointer has left, and its hover
    // look would stay. So the hover flag is cleared and a leave event is sent, with a position
    // outside the button. sendEvent delivers at once, so the event may live on the stack.
    ui->pushButton_more->setAttribute(Qt::WA_UnderMouse, false);
    QHoverEvent leave(QEvent::HoverLeave, QPointF(-1, -1), QPointF(-1, -1));
    QCoreApplication::sendEvent(ui->pushButton_more, &leave);
    hideFloatWidgets();
    if (!m_menu) {
        m_menu = new RoundShadowMenuFt(this, false);
        // Read only when the menu is first built; the width and the texts then stay for the menu's
        // lifetime.
        const bool english = ConfigFile::instance()->value(QStringLiteral("CN")) == QLatin1String("US");
        m_menu->setItemWidth(english ? 128 : 104, true);
        m_menu->addItem(tr("设置"), 0);
        m_menu->addItem(tr("帮助中心"), 1, true);
        m_menu->addItem(tr("关于我们"), 2);
        m_menu->addSubItem(tr("常见问题"), 3);
        m_menu->addSubItem(tr("使用手册"), 4);
        connect(m_menu, &RoundShadowMenuFt::itemClicked, this, &Tessaly::menuItemClicked);
    }
    // The offset counts from the button's top left corner: a button at (10, 600) on the screen
    // opens the menu at (60, 500).
    m_menu->popupAt(ui->pushButton_more->mapToGlobal(QPoint(0, 0)) + QPoint(50, -100));
}

// The ids are those given to addItem and addSubItem. Id 1 is the help entry with the sub-items 3
// and 4; it has no action of its own and ends in the default branch.
void Tessaly::menuItemClicked(int id)
{
    switch (id) {
    case 0:
        Settings::instance()->showPage(0);
        break;
    case 2: {
        QWidget* main = DataCenter::instance()->mainWindow.data();
        WindowPlacement::centreShown(m_about, main ? main : window(), true);
        WindowPlacement::bringUp(m_about);
        break;
    }
    case 3:
        // Both help entries ask the same path; the tag decides which address is read from the
        // answer.
        post(ServicePaths::document, kTagFaq);
        break;
    case 4:
        post(ServicePaths::document, kTagManual);
        break;
    default:
        break;
    }
}

void Tessaly::on_pushButton_myInfo_clicked(bool)
{
    if (!m_myInfo) {
        MyInfo* card = nullptr;
        createCoveredPopup(&card, this, QStringLiteral("background: white;"), false);
        m_myInfo = card;
    }
    hideFloatWidgets();
    // Moved and updated before it is shown, so the card appears in place with its current content.
    m_myInfo->move(ui->pushButton_myInfo->mapToGlobal(QPoint(0, 0)) + QPoint(50, -20));
    m_myInfo->updateUI();
    m_myInfo->show();
    m_myInfo->activateWindow();
}

// The first of two steps: the browser opens in onPortalNonce, once the nonce has arrived.
void Tessaly::on_pushButton_webmanager_clicked()
{
    post(ServicePaths::portalNonce, kTagWebManager);
}

void Tessaly::post(const QString& path, const QString& tag)
{
    // A transfer without answer comes back too, so the user hears of it in the box (the request owns it).
    QVariantMap* options = RequestOptions().transferFailuresToOwner().release();
    m_request->post(ServiceAddress::api(path), QJsonObject(), tag, true, options);
}

// A key that is missing from the answer, or is not a string, arrives here as an empty text and
// ends in the log.
void Tessaly::openFromAnswer(const QString& tag, const QString& url)
{
    if (url.isEmpty()) {
        APP_LOG(LOG_ERROR, QStringLiteral("%1: the answer names no address, nothing opened").arg(tag));
        return;
    }
    Utils::openUrl(url, DataCenter::instance()->mainWindow.data());
}

void Tessaly::declareAnswers()
{
    // Every failure is told over the main window, a transfer failure too (the request hands it here).
    const auto failed = [](const HttpAnswer& answer) {
        APP_LOG(LOG_ERROR, QStringLiteral("%1 failed, code %2: %3").arg(answer.tag()).arg(answer.code()).arg(answer.msg()));
    };
    // Makes a handler that opens the address found under the given key. The key is captured by
    // value because the handler is called long after this method has returned.
    const auto opens = [this](const QString& key) {
        return [this, key](const HttpAnswer& answer) { openFromAnswer(answer.tag(), answer.json().value(key).toString()); };
    };
    const QList<QPair<QString, AnswerRoutes::Handler>> routes{
        {kTagWebManager, [this](const HttpAnswer& answer) { onPortalNonce(answer); }},
        {kTagFaq, opens(QStringLiteral("faq"))},
        {kTagManual, opens(QStringLiteral("userManual"))},
    };
    for (const auto& route : routes)
        m_answers.on(route.first, route.second).shows(AnswerRoutes::BoxAlways, nullptr, tr("确认")).onFailure(failed);
}

void Tessaly::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options)
{
    m_answers.dispatch(code, body, tag, options);
}

// Both parts are needed for the address. Without a user record the portal stays empty, so that
// case ends in the same log line.
void Tessaly::onPortalNonce(const HttpAnswer& answer)
{
    const QString nonce = answer.json().value(QStringLiteral("nonce")).toString();
    LoginInfoBean* user = DataCenter::instance()->userInfo;
    const QString portal = user ? user->portalAddress() : QString();
    if (nonce.isEmpty() || portal.isEmpty()) {
        APP_LOG(LOG_ERROR, QStringLiteral("%1: no nonce or no portal address, nothing opened").arg(answer.tag()));
        return;
    }
    openFromAnswer(answer.tag(), ServiceAddress::portalAddress(portal, nonce));
}

// "7" gives profile_7.png, while "12" or an empty text gives profile_0.png. The percent sign in
// 20% is followed by a bracket, so arg leaves it alone and fills only %1.
QString Tessaly::avatarStyle(const QString& profileIndex)
{
    // The index comes from a file the user can edit and goes into a style sheet.
    static const QRegularExpression digit(QStringLiteral("^[0-9]$"));
    const QString index = digit.match(profileIndex).hasMatch() ? profileIndex : QStringLiteral("0");
    return QStringLiteral("background-color: rgba(8, 148, 247, 20%);border-radius: 20px;"
                          "border-image: url(:/res/settings/myinfo/profile_%1.png);")
        .arg(index);
}

void Tessaly::updateAvatar()
{
    // This replaces the button's whole style sheet, so a rule added to it elsewhere is lost at the
    // next avatar change.
    ui->pushButton_myInfo->setStyleSheet(avatarStyle(ConfigFile::instance()->value(QStringLiteral("General/profile_index"))));
}

UploadLogWidget* Tessaly::uploadLogWidget()
{
    if (!m_uploadLog) {
        auto* widget = new UploadLogWidget(nullptr);
        widget->setAttribute(Qt::WA_DeleteOnClose);
        // Clearing the pointer lets the next call make a new window. The window has no parent and
        // can outlive this page; with this as context the handler is not called then.
        connect(widget, &QObject::destroyed, this, [this] {
            m_uploadLog = nullptr;
            if (m_about && DataCenter::instance()->loginStatus() == 1)
                WindowPlacement::bringUp(m_about);
        });
        m_uploadLog = widget;
    }
    return m_uploadLog;
}

// The page filters its own events. Returning true keeps an event from the widget's normal
// handling, false lets it through, so window activation stops here.
bool Tessaly::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != this)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::WindowActivate:
        return true;
    // Maximized is compared exactly; any other state or combination goes back to the size saved by
    // the constructor.
    case QEvent::WindowStateChange: {
        const int state = int(windowState());
        APP_LOG(LOG_INFO, QStringLiteral("event type: %1, window state: %2").arg(int(event->type())).arg(state));
        APP_LOG(LOG_INFO, QStringLiteral("event type2: %1, window state: %2").arg(int(event->type())).arg(state));
        event->accept();
        if (windowState() == Qt::WindowMaximized)
            showMaximized();
        else
            resize(m_savedWidth, m_savedHeight);
        return true;
    }
    default:
        return false;
    }
}

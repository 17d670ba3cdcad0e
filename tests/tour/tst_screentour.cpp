// A tour of every page and panel under a real X server: the client logs in through the local service
// (the SIM page, the service playing the phone), opens each page and panel as a user would, and writes a
// screenshot of each into the build folder (screenshots/tour/<screen size>/<language>/) in simplified
// Chinese, English or traditional Chinese: one language a process, so that each starts from a fresh
// profile and fresh service data (CTest runs each language at 1920x1080 and 1366x768). Each stop is
// checked with ScreenChecks; what it finds fails the tour unless known_findings.txt lists it.
// TESSALY_TOUR_STOP=<stop> goes through the stops before it without checking them and ends after it.
// A new page joins the tour with one line in stops().
#include "Book/AddrBook.h"
#include "Book/AddrBookGroupContactDetail.h"
#include "Book/AddrBookGroupContactEdit.h"
#include "Book/AddrBookGroupContactList.h"
#include "Book/AddrBookGroupList.h"
#include "Book/AddrBookMultiSelect.h"
#include "Book/AddrBookMyCompany.h"
#include "Book/AddrBookCommon.h"
#include "Book/AddrBookGroup.h"
#include "Book/BookCompanyGroup.h"
#include "Book/ContactInputBtn.h"
#include "Book/CMember.h"
#include "Book/DetailContact.h"
#include "Book/DetailContact1.h"
#include "Book/DetailContactEdit.h"
#include "Book/ItemContact.h"
#include "Book/SearchBook.h"
#include "Book/SearchContactDetail.h"
#include "Book/SearchListWidget.h"
#include "ConfigFile.h"
#include "DataCenter.h"
#include "Tools/widgets/CaptchaFactory.h"
#include "Logon/CaptchaWeb.h"
#include "Logon/LoginBasePage.h"
#include "Model/LoginInfoBean.h"
#include "Logon/LoginQRCode.h"
#include "Logon/LoginQRCodeDialog.h"
#include "Logon/LogOnBaseWidget.h"
#include "Logon/LogonExistAccount.h"
#include "Logon/LogonVerification.h"
#include "Logon/RegWarning.h"
#include "Main/MainAiPage.h"
#include "Main/MainRoomPage.h"
#include "Main/MainWindow.h"
#include "Main/NoticeWindow.h"
#include "Main/QSplashMainWindow.h"
#include "Main/NewGuideWidget.h"
#include "Main/Tessaly.h"
#include "Meet/AiFloatWidget.h"
#include "Meet/AttrndeListWidget.h"
#include "Meet/BookMeetMenu.h"
#include "Meet/DetailBegain.h"
#include "Meet/QParticipantsDialog.h"
#include "Meet/DetailEnd.h"
#include "Meet/DetailShared.h"
#include "Meet/DetailUrl.h"
#include "Meet/LiveSetting.h"
#include "Meet/Meet.h"
#include "Meet/MeetBook.h"
#include "Meet/MeetData.h"
#include "Meet/MeetHistory.h"
#include "Meet/MeetPlan.h"
#include "Meet/MeetSchedule.h"
#include "Meet/MeetSummary.h"
#include "MeetEngineStandIn.h"
#include "OneTimeTokens.h"
#include "platform/bridge/ExternalConfInfoWnd.h"
#include "platform/bridge/NoWebWarnning.h"
#include "platform/bridge/QWebWidget.h"
#include "platform/bridge/WebPageFailure.h"
#include "Record/RecordCloud.h"
#include "RequestTestService.h"
#include "ScreenChecks.h"
#include "Services/CodeRequestFlow.h"
#include "Services/JoinMeetingDlgHandler.h"
#include "Settings/AboutUs.h"
#include "Settings/AccountWindows.h"
#include "Settings/BindMailbox.h"
#include "Settings/BindMailboxChange.h"
#include "Settings/CheckUpdates.h"
#include "Settings/DialogPay.h"
#include "Settings/DownloadNewVersion.h"
#include "Settings/IOTInfo.h"
#include "Settings/logOut.h"
#include "Settings/ModifyPwd.h"
#include "Settings/ModifyUserName.h"
#include "Settings/MyInfo.h"
#include "Settings/SettingAccountManager.h"
#include "Settings/Settings.h"
#include "Settings/SettingsProfile.h"
#include "Settings/SettingsUnRegister.h"
#include "Settings/UploadLogWidget.h"
#include "ShownToUser.h"
#include "SolvedCaptcha.h"
#include "StaticFiles.h"
#include "Tools/list/DayList.h"
#include "Tools/list/MListWidget.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/CaptchaImpl.h"
#include "Tools/widgets/ButtonInput.h"
#include "Tools/widgets/CoveredPopup.h"
#include "Tools/widgets/HoleWidget.h"
#include "Tools/widgets/LineEditWithIcon.h"
#include "Tools/widgets/PromptWidget.h"
#include "Tools/widgets/RasterWindows.h"
#include "Tools/widgets/RoundShadowMenuFt.h"
#include "Tools/widgets/QContextMenuEdit.h"
#include "Tools/widgets/SidePanel.h"
#include "Tools/widgets/TipsWidget.h"
#include "Tools/widgets/TipsWidgetSingle.h"
#include "Tools/widgets/WebCover.h"
#include "translation/LanguageSetup.h"
#include "translation/translateText.h"
#include "UpdatePackage.h"
#include "V2TIMControl.h"
#include "VerificationCodes.h"
#include "Video/InvitaPerson.h"
#include "Video/MeetFast.h"
#include "Video/MeetInfoTips.h"
#include "Video/MeetJoin.h"
#include "Find.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <csignal>

#include <functional>
#include <memory>

namespace {
const QString kSimNumber = QStringLiteral("13900000002");
const QString kMeetingNumber = QStringLiteral("91234567");

QWidget* visibleChild(const QObject* parent, const char* name)
{
    auto* w = parent ? parent->findChild<QWidget*>(QLatin1String(name)) : nullptr;
    return w && w->isVisible() ? w : nullptr;
}

template <class T>
T* visibleTopLevel()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* t = qobject_cast<T*>(w); t && t->isVisible())
            return t;
    }
    return nullptr;
}
} // namespace

class TstScreenTour : public QObject
{
    Q_OBJECT
public:
    // One stop: its name (the screenshot's file name) and how the user gets there from the previous
    // stop; it returns the widget to check, or null when it did not open. A stop that only shows a page
    // inside the main window, and costs a web page of its own, may be left to the full-size screen: the
    // main window's fit is checked at every other stop.
    enum Screens { EverySize, FullSizeOnly };
    struct Stop
    {
        const char* name;
        std::function<QWidget*(TstScreenTour&)> open;
        Screens screens = EverySize;
    };

private:
    RequestTestService m_service;
    std::unique_ptr<MainWindow> m_main;
    std::unique_ptr<DownloadNewVersion> m_download; // deleted, never closed: closing ends the program
    std::unique_ptr<QWidget> m_splash;              // the splash's cover, with the splash in it
    QPointer<NoWebWarnning> m_webWarning;           // the main window's, kept as its owner keeps it
    std::unique_ptr<QProcess> m_clipboardOwner;     // another application holding a copied link
    std::function<void(QWidget*)> m_inspect;        // the current stop's screenshot and checks
    bool m_inspected = false;                       // the current stop's window has had them
    QStringList m_faults;

    static DataCenter* dc() { return DataCenter::instance(); }
    Tessaly* home() const { return m_main->homePage(); }
    Meet* meet() const { return home() ? home()->meetPage() : nullptr; }

    // The stops in the order a user meets them.
    static QVector<Stop> stops()
    {
        return {
            {"splash", [](TstScreenTour& t) { return t.splash(); }},
            {"landing", [](TstScreenTour& t) { return t.landing(); }},
            {"consent", [](TstScreenTour& t) { return t.consent(); }},
            {"sms_login", [](TstScreenTour& t) { return t.smsLogin(); }},
            {"sms_captcha", [](TstScreenTour& t) { return t.smsCaptcha(); }},
            {"sms_countdown", [](TstScreenTour& t) { return t.smsCountdown(); }},
            {"more_methods", [](TstScreenTour& t) { return t.loginPage("btn_moreloginmethod", 4); }},
            {"qr_login", [](TstScreenTour& t) { return t.qrLogin(); }},
            {"qr_login_scanned", [](TstScreenTour& t) { return t.qrPhone("scan"); }},
            {"qr_login_expired", [](TstScreenTour& t) { return t.qrPhone("expire"); }},
            {"sim_login", [](TstScreenTour& t) { return t.simLogin(); }},
            {"registration", [](TstScreenTour& t) { return t.registration(); }},
            {"fraud_warning", [](TstScreenTour& t) { return t.fraudWarning(); }},
            {"existing_account", [](TstScreenTour& t) { return t.existingAccount(); }},
            {"settings_proxy", [](TstScreenTour& t) { return t.settingsPage(2); }},
            {"guide_quick_meeting", [](TstScreenTour& t) { return t.loggedIn(); }},
            {"guide_topic_rules", [](TstScreenTour& t) { return t.guideTopicRules(); }},
            {"meeting_home", [](TstScreenTour& t) { return t.guideNext(-1); }},
            {"new_version_cards", [](TstScreenTour& t) { return t.newVersionCards(false); }},
            {"new_version_cards_last", [](TstScreenTour& t) { return t.newVersionCards(true); }},
            {"home_more_menu", [](TstScreenTour& t) { return t.moreMenu(); }},
            {"ai_assistant", [](TstScreenTour& t) { return t.aiAssistant(); }, FullSizeOnly},
            {"notice_window", [](TstScreenTour& t) { return t.noticeWindow(); }},
            {"booking_menu", [](TstScreenTour& t) { return t.bookingMenu(); }},
            {"clipboard_card", [](TstScreenTour& t) { return t.clipboardCard(); }},
            {"join_panel", [](TstScreenTour& t) { return t.panel("join", [](Meet* m) -> QWidget* { return m->joinPanel; }); }},
            {"quick_meeting_panel", [](TstScreenTour& t) { return t.panel("fast", [](Meet* m) -> QWidget* { return m->fastPanel; }); }},
            {"booking", [](TstScreenTour& t) { return t.panel("btnPlanLeft", [](Meet* m) -> QWidget* { return m->bookWindow(); }); }},
            {"booking_end", [](TstScreenTour& t) { return t.bookingEnd(); }},
            {"booking_edit", [](TstScreenTour& t) { return t.bookingEdit(); }},
            {"booking_picker", [](TstScreenTour& t) { return t.bookingPicker(); }},
            {"booking_attendees", [](TstScreenTour& t) { return t.bookingAttendees(); }},
            {"live_settings", [](TstScreenTour& t) { return t.liveSettings(); }},
            {"seminar_edit", [](TstScreenTour& t) { return t.seminar(true); }},
            {"seminar_no_access", [](TstScreenTour& t) { return t.seminar(false); }},
            {"agenda", [](TstScreenTour& t) { return t.homeTab("pushButton_agenda"); }},
            {"agenda_detail", [](TstScreenTour& t) { return t.agendaDetail(); }},
            {"participant_list", [](TstScreenTour& t) { return t.participantList(); }},
            {"agenda_invitation", [](TstScreenTour& t) { return t.agendaShare(false); }},
            {"agenda_qr_card", [](TstScreenTour& t) { return t.agendaShare(true); }},
            {"meeting_space", [](TstScreenTour& t) { return t.homeTab("pushButton_record"); }},
            {"history_detail", [](TstScreenTour& t) { return t.historyDetail(); }},
            {"history_minutes", [](TstScreenTour& t) { return t.historyMinutes(); }},
            {"history_face_to_face", [](TstScreenTour& t) { return t.homeTab("btn_tab1"); }},
            {"collected_meetings", [](TstScreenTour& t) { return t.homeTab("btn_tab2"); }},
            {"recordings", [](TstScreenTour& t) { return t.recordings(); }},
            {"recording_files", [](TstScreenTour& t) { return t.recordingFiles(); }},
            {"address_book", [](TstScreenTour& t) { return t.addressBook(); }},
            {"frequent_contacts", [](TstScreenTour& t) { return t.frequentContacts(); }},
            {"frequent_contact_card", [](TstScreenTour& t) { return t.frequentContactCard(); }},
            {"frequent_contact_edit", [](TstScreenTour& t) { return t.cardEditPage<DetailContact>(); }},
            {"directory_member_card", [](TstScreenTour& t) { return t.directoryMemberCard(); }},
            {"group_member_card", [](TstScreenTour& t) { return t.groupMemberCard(); }},
            {"group_member_edit", [](TstScreenTour& t) { return t.cardEditPage<AddrBookGroupContactDetail>(); }},
            {"search_card", [](TstScreenTour& t) { return t.searchCard(); }},
            {"personal_groups", [](TstScreenTour& t) { return t.personalGroups(); }},
            {"group_members", [](TstScreenTour& t) { return t.groupMembers(); }},
            {"group_name", [](TstScreenTour& t) { return t.groupName(); }},
            {"enterprise_groups", [](TstScreenTour& t) { return t.enterpriseGroups(); }},
            {"address_book_search", [](TstScreenTour& t) { return t.addressBookSearch(); }},
            {"company_page", [](TstScreenTour& t) { return t.companyPage(); }},
            {"department_one_click", [](TstScreenTour& t) { return t.departmentOneClick(); }},
            {"settings_general", [](TstScreenTour& t) { return t.settingsPage(0); }},
            {"settings_recording", [](TstScreenTour& t) { return t.settingsPage(1); }},
            {"my_info", [](TstScreenTour& t) { return t.myInfoCard(); }},
            {"plan_page", [](TstScreenTour& t) { return t.planPage("widget_iotinfo", "/pc/iot/index"); }},
            {"order_page", [](TstScreenTour& t) { return t.planPage("pushButton_order", "/pc/iot/order"); }},
            {"web_page_failure", [](TstScreenTour& t) { return t.webPageFailure(); }},
            {"web_page_warning", [](TstScreenTour& t) { return t.webPageWarning(); }},
            {"avatar_choice", [](TstScreenTour& t) { return t.avatarChoice(); }},
            {"bind_mailbox", [](TstScreenTour& t) { return t.accountWindow("pushButton_Mailbox", [](AccountWindows* w) -> QWidget* { return w->bindMailbox(); }); }},
            {"mailbox_change", [](TstScreenTour& t) { return t.mailboxChange(); }},
            {"password_change", [](TstScreenTour& t) { return t.accountWindow("pushButton_modifyPwd", [](AccountWindows* w) -> QWidget* { return w->password(); }); }},
            {"name_change", [](TstScreenTour& t) { return t.accountWindow("edit", [](AccountWindows* w) -> QWidget* { return w->userName(); }); }},
            {"log_out", [](TstScreenTour& t) { return t.logOutConfirmation(); }},
            {"account_management", [](TstScreenTour& t) { return t.accountManagement(); }},
            {"cancellation", [](TstScreenTour& t) { return t.cancellation(); }},
            {"cancellation_notice", [](TstScreenTour& t) { return t.cancellationNotice(); }},
            {"message_box", [](TstScreenTour& t) { return t.messageBox(); }},
            {"meeting_password", [](TstScreenTour& t) { return t.meetingPassword(); }},
            {"in_meeting", [](TstScreenTour& t) { return t.inMeeting(); }},
            {"invite_panel", [](TstScreenTour& t) { return t.invitePanel(); }},
            {"contact_picker", [](TstScreenTour& t) { return t.contactPicker(); }},
            {"information_window", [](TstScreenTour& t) { return t.informationWindow(); }},
            {"about", [](TstScreenTour& t) { return t.aboutPage(); }},
            {"log_upload", [](TstScreenTour& t) { return t.logUpload(); }},
            {"update_offer", [](TstScreenTour& t) { return t.updateOffer(); }},
            {"update_downloading", [](TstScreenTour& t) { return t.updateWindow(DownloadNewVersion::Downloading); }},
            {"update_downloaded", [](TstScreenTour& t) { return t.updateWindow(DownloadNewVersion::Downloaded); }},
            {"update_failed", [](TstScreenTour& t) { return t.updateWindow(DownloadNewVersion::Failed); }},
        };
    }

    // Every request of the windows and the session answered.
    void settle()
    {
        auto pending = [] {
            int n = dc()->requester ? dc()->requester->pendingCount() : 0;
            for (QWidget* w : QApplication::topLevelWidgets()) {
                for (HttpRequrest* r : w->findChildren<HttpRequrest*>())
                    n += r->pendingCount();
            }
            return n;
        };
        QTRY_COMPARE_WITH_TIMEOUT(pending(), 0, 15000);
        QApplication::processEvents();
    }

    LoginBasePage* currentLoginPage() const
    {
        return m_main->loginWindow() ? qobject_cast<LoginBasePage*>(m_main->loginWindow()->currentPage()) : nullptr;
    }

    // The splash the program shows first, made and shown as the program's start does.
    QWidget* splash()
    {
        QSplashMainWindow* window = nullptr;
        createCoveredPopup(&window, nullptr, QStringLiteral("background: white;"), false);
        m_splash.reset(window->parentWidget()); // the white cover holds the splash
        window->show();
        return QTest::qWaitForWindowExposed(window) ? window : nullptr;
    }

    QWidget* landing()
    {
        m_splash.reset();
        m_main->switchToLogin(false);
        if (!QTest::qWaitForWindowExposed(m_main.get()))
            return nullptr;
        return m_main.get();
    }

    // The user picks SMS login before agreeing: the consent prompt asks first.
    QWidget* consent()
    {
        QWidget* page = currentLoginPage();
        auto* box = page ? page->findChild<QAbstractButton*>(QStringLiteral("checkbox_privacy")) : nullptr;
        if (box && box->isChecked())
            box->click();
        auto* sms = page ? page->findChild<QAbstractButton*>(QStringLiteral("btn_smscode")) : nullptr;
        if (!sms)
            return nullptr;
        QTest::mouseClick(sms, Qt::LeftButton);
        if (!QTest::qWaitFor([&] { return visibleChild(page, "LoginPrivacy"); }, 10000))
            return nullptr;
        return m_main.get();
    }

    QWidget* smsLogin()
    {
        QWidget* prompt = visibleChild(currentLoginPage(), "LoginPrivacy");
        auto* ok = prompt ? prompt->findChild<QAbstractButton*>(QStringLiteral("btn_ok")) : nullptr;
        if (!ok)
            return nullptr;
        QTest::mouseClick(ok, Qt::LeftButton);
        if (!QTest::qWaitFor([&] { return currentLoginPage() && currentLoginPage()->objectName() == QLatin1String("LogonVerification"); }, 10000))
            return nullptr;
        return m_main.get();
    }

    // A number typed on the SMS page and its "获取验证码": the service's web slider over the main window,
    // once its page has drawn.
    QWidget* smsCaptcha()
    {
        auto* page = qobject_cast<LogonVerification*>(currentLoginPage());
        auto* number = page ? page->findChild<QLineEdit*>(QStringLiteral("lineEdit_num")) : nullptr;
        if (!number)
            return nullptr;
        number->clear();
        QTest::keyClicks(number, kSimNumber);
        if (!clickIn(page, "pushButton_verification"))
            return nullptr;
        CaptchaImpl* captcha = nullptr;
        if (!QTest::qWaitFor([&] { return (captcha = page->captchaWindow()) && captcha->isVisible(); }, 3 * TestWaits::kEventMs))
            return nullptr;
        // The web engine's first page: its cover goes with the load, the page draws some time after it (a
        // page that stays blank is the check's business).
        auto* web = qobject_cast<CaptchaWeb*>(captcha);
        if (!web || !QTest::qWaitFor([web] { return !web->cover() || !web->cover()->isVisible(); }, 3 * TestWaits::kEventMs))
            return nullptr;
        QWidget* area = web->findChild<QWebWidget*>();
        QTest::qWaitFor([area] { return area && !ScreenChecks::isFlat(area->grab().toImage()); }, 3 * TestWaits::kEventMs);
        return captcha;
    }

    // The slider solved (with a token the service issued): the code is sent and the page counts down to
    // the next request.
    QWidget* smsCountdown()
    {
        auto* page = qobject_cast<LogonVerification*>(currentLoginPage());
        CaptchaImpl* captcha = page ? page->captchaWindow() : nullptr;
        if (!captcha || !captcha->isVisible())
            return nullptr;
        const int notices = m_service.service.notices().size();
        emit captcha->captcha_match_success(m_service.service.captchaTokens().issue());
        captcha->hide();
        if (!QTest::qWaitFor([&] { return m_service.service.notices().size() > notices && page->countdownTimer()->isActive(); }, 10000))
            return nullptr;
        return m_main.get();
    }

    // A click on `button` of the current login page; the page with id `pageId` follows.
    QWidget* loginPage(const char* button, int pageId)
    {
        if (!clickIn(currentLoginPage(), button))
            return nullptr;
        if (!QTest::qWaitFor([&] { return currentLoginPage() == m_main->loginWindow()->existingPage(pageId); }, 10000))
            return nullptr;
        return m_main.get();
    }

    QWidget* backToLanding()
    {
        emit currentLoginPage()->pushButtonClicked(0);
        if (!QTest::qWaitFor([&] { return currentLoginPage() == m_main->loginWindow()->existingPage(0); }, 10000))
            return nullptr;
        return currentLoginPage();
    }

    QWidget* qrLogin()
    {
        QWidget* landing = backToLanding();
        if (!clickIn(landing, "btn_qrcode"))
            return nullptr;
        if (!QTest::qWaitFor([&] { return visibleChild(landing, "LoginQRCode"); }, 10000))
            return nullptr;
        return m_main.get();
    }

    // The phone acts on the QR code shown ("scan", "expire"): the page shows the scanned or the expired
    // state over the code.
    QWidget* qrPhone(const char* action)
    {
        auto* qr = qobject_cast<LoginQRCode*>(visibleChild(currentLoginPage(), "LoginQRCode"));
        if (!qr || !QTest::qWaitFor([qr] { return !qr->currentCode().isEmpty(); }, 10000))
            return nullptr;
        const QString reply = m_service.service.runConsoleLine(QStringLiteral("qr-%1 %2").arg(QLatin1String(action), qr->currentCode()));
        if (reply.startsWith(QLatin1String("refused")))
            return nullptr;
        auto* overlay = qr->findChild<LoginQRCodeDialog*>();
        auto* button = overlay ? overlay->findChild<QAbstractButton*>(QStringLiteral("btn")) : nullptr;
        const bool scanned = qstrcmp(action, "scan") == 0;
        // Scanned: the confirmation mark (not a button); expired: the refresh button, polling stopped.
        const bool shown = button && QTest::qWaitFor([&] {
            return overlay->isVisible() && (scanned ? !button->isEnabled() : !qr->isPolling() && button->isEnabled());
        }, 10000);
        return shown ? m_main.get() : nullptr;
    }

    QWidget* simLogin()
    {
        QWidget* landing = backToLanding();
        if (QWidget* qr = visibleChild(landing, "LoginQRCode"))
            qr->hide();
        if (!clickIn(landing, "btn_sim"))
            return nullptr;
        if (!QTest::qWaitFor([&] { return currentLoginPage() == m_main->loginWindow()->existingPage(3); }, 10000))
            return nullptr;
        return m_main.get();
    }

    // The registration page; its captcha (made with the page) solves itself: the SMS page's stops show the
    // web slider, and another web page would only cost time.
    QWidget* registration()
    {
        QWidget* landing = backToLanding();
        CaptchaFactory::setMaker([this](QWidget* parent) { return new SolvedCaptcha(parent, m_service.service); });
        const bool clicked = clickIn(landing, "label_register");
        const bool shown = clicked && QTest::qWaitFor([&] { return currentLoginPage() == m_main->loginWindow()->existingPage(5); }, 10000);
        CaptchaFactory::setMaker({});
        return shown ? m_main.get() : nullptr;
    }

    // The registration page warns of fraud in a box of its own; its button closes it after a countdown.
    QWidget* fraudWarning()
    {
        if (!QTest::qWaitFor([] { return visibleTopLevel<RegWarning>(); }, 10000))
            return nullptr;
        return visibleTopLevel<RegWarning>();
    }

    // Registration with a number that has an account: the code asked for (the page's captcha solves
    // itself, see registration()), typed and sent; the page lays its existing-account prompt over itself.
    QWidget* existingAccount()
    {
        if (RegWarning* warning = visibleTopLevel<RegWarning>())
            warning->close();
        QWidget* page = currentLoginPage();
        auto* number = page ? page->findChild<QLineEdit*>(QStringLiteral("lineEdit_num")) : nullptr;
        auto* code = page ? page->findChild<QLineEdit*>(QStringLiteral("lineEdit_pwd")) : nullptr;
        if (!number || !code)
            return nullptr;
        number->clear();
        QTest::keyClicks(number, kSimNumber);
        const int notices = m_service.service.notices().size();
        if (!clickIn(page, "pushButton_verification"))
            return nullptr;
        if (!QTest::qWaitFor([&] { return m_service.service.notices().size() > notices; }, 10000))
            return nullptr;
        const QString head = QStringLiteral("registration code for %1: ").arg(kSimNumber);
        const QString line = m_service.service.notices().constLast();
        if (!line.startsWith(head))
            return nullptr;
        code->clear();
        QTest::keyClicks(code, line.mid(head.size()));
        for (QAbstractButton* box : page->findChildren<QCheckBox*>()) {
            if (box->isVisible() && !box->isChecked())
                box->click();
        }
        if (!clickIn(page, "pushButton_reg"))
            return nullptr;
        auto* prompt = page->findChild<LogonExistAccount*>();
        return prompt && QTest::qWaitFor([prompt] { return prompt->isVisible(); }, 10000) ? m_main.get() : nullptr;
    }

    // Logs in on the SIM page: the number typed, 登 录 clicked, the service confirms as the phone would.
    QWidget* loggedIn()
    {
        if (RegWarning* warning = visibleTopLevel<RegWarning>())
            warning->close();
        if (auto* prompt = currentLoginPage()->findChild<LogonExistAccount*>(); prompt && prompt->isVisible())
            clickIn(prompt, "btn_cancel");
        emit currentLoginPage()->pushButtonClicked(0);
        if (!QTest::qWaitFor([&] { return currentLoginPage() == m_main->loginWindow()->existingPage(0); }, 10000))
            return nullptr;
        emit currentLoginPage()->pushButtonClicked(3);
        QWidget* sim = m_main->loginWindow()->existingPage(3);
        if (!QTest::qWaitFor([&] { return currentLoginPage() == sim; }, 10000))
            return nullptr;
        auto* number = sim->findChild<QLineEdit*>(QStringLiteral("lineEdit_num"));
        number->clear();
        QTest::keyClicks(number, kSimNumber);
        const int notices = m_service.service.notices().size();
        if (!clickIn(sim, "pushButton_logOn"))
            return nullptr;
        if (!QTest::qWaitFor([&] { return m_service.service.notices().size() > notices; }, 10000))
            return nullptr;
        m_service.service.runConsoleLine(QStringLiteral("sim-confirm ") + kSimNumber);
        if (!QTest::qWaitFor([&] { return dc()->loginStatus() == 1; }, 15000))
            return nullptr;
        if (!QTest::qWaitFor([&] { return home() && home()->isVisible() && m_main->isVisible(); }, 10000))
            return nullptr;
        ShownToUser::clear();
        // A fresh profile: the first login's guide comes over the home page at its quick-meeting step.
        if (!QTest::qWaitFor([&] { return m_main->guideOverlay() && m_main->guideOverlay()->isVisible(); }, 10000))
            return nullptr;
        return m_main.get();
    }

    // The guide's bubble confirmed: its next step (`step`), or the home page without it (-1).
    QWidget* guideNext(int step)
    {
        HoleWidget* guide = m_main->guideOverlay();
        if (!guide || !guide->isVisible() || !clickIn(guide->promptWidget(), "pushButton"))
            return nullptr;
        const bool reached = QTest::qWaitFor([&] {
            return step < 0 ? !guide->isVisible() : guide->isVisible() && guide->step() == step;
        }, 10000);
        return reached ? m_main.get() : nullptr;
    }

    // The guide's second step, the meeting topic's rules: it follows the quick-meeting step of the
    // guide's full run (the first login's bubble is that step alone, and closes when confirmed).
    QWidget* guideTopicRules()
    {
        if (!guideNext(-1))
            return nullptr;
        m_main->showGuideStep(0);
        if (!QTest::qWaitFor([&] { return m_main->guideOverlay()->isVisible(); }, 10000))
            return nullptr;
        return guideNext(1);
    }

    // The cards of what is new, as a start after an update shows them; with `last` its "next" clicked
    // through to the last card.
    QWidget* newVersionCards(bool last)
    {
        if (!last)
            m_main->showFeatureGuide(false, false);
        NewGuideWidget* cards = m_main->featureGuide();
        if (!cards || !QTest::qWaitForWindowExposed(cards))
            return nullptr;
        while (last && cards->currentPage() < cards->pageCount()) { // pages count from 1
            const int page = cards->currentPage();
            if (!clickIn(cards, "pushButton_next_200") || !QTest::qWaitFor([&] { return cards->currentPage() > page; }, 10000))
                return nullptr;
        }
        return cards;
    }

    // The meeting page, as its side button shows it.
    bool meetingPage()
    {
        if (meet()->isVisible())
            return true;
        return clickIn(home(), "pushButton_meeting") && QTest::qWaitFor([&] { return meet()->isVisible(); }, 10000);
    }

    // The service's notice over the meeting page clicked: the whole notice in its window.
    QWidget* noticeWindow()
    {
        if (!meetingPage())
            return nullptr;
        QWidget* bar = visibleChild(meet(), "label_notice");
        if (!bar)
            return nullptr;
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->rect().center());
        NoticeWindow* window = nullptr;
        return QTest::qWaitFor([&] { return (window = meet()->noticeWindow()) && window->isVisible(); }, 10000) ? window : nullptr;
    }

    // The booking tile's arrow: its menu of meeting kinds under it.
    QWidget* bookingMenu()
    {
        if (NoticeWindow* window = meet()->noticeWindow())
            window->close();
        if (!meetingPage() || !clickIn(meet(), "btnPlan"))
            return nullptr;
        BookMeetMenu* menu = meet()->bookMenu();
        return menu && QTest::qWaitFor([menu] { return menu->isVisible(); }, 10000) ? menu : nullptr;
    }

    // A meeting link copied in another application while the client's window is not active: the clipboard
    // changes, the prompt offers the copy and, once the service has described the meeting, shows its card.
    QWidget* clipboardCard()
    {
        if (BookMeetMenu* menu = meet()->bookMenu(); menu && menu->isVisible())
            menu->hide();
        MeetInfoTips* card = home()->meetInfoTips();
        if (!card)
            return nullptr;
        QApplication::setActiveWindow(nullptr);
        QSignalSpy changed(QGuiApplication::clipboard(), &QClipboard::dataChanged);
        const QString link = QStringLiteral("参会链接：") + m_service.service.baseUrl() + QStringLiteral("/share/94567890?xlocation=x&random=r7Kx2QpZ");
        m_clipboardOwner = std::make_unique<QProcess>();
        m_clipboardOwner->start(QStringLiteral(CLIPBOARD_OWNER), {link});
        if (!m_clipboardOwner->waitForStarted(TestWaits::kEventMs) || !m_clipboardOwner->waitForReadyRead(TestWaits::kEventMs)
            || m_clipboardOwner->readLine().trimmed() != "ready")
            return nullptr;
        if (changed.isEmpty() && !changed.wait(TestWaits::kEventMs))
            return nullptr;
        if (!QTest::qWaitFor([card] { return card->isVisible(); }, TestWaits::kEventMs) || !QTest::qWaitForWindowExposed(card))
            return nullptr;
        return card;
    }

    // The clipboard's card answered "not now" and its copy given up; the client's window is active again.
    void closeClipboardCard()
    {
        if (MeetInfoTips* card = home()->meetInfoTips(); card && card->isVisible())
            clickIn(card, "pushButton_no");
        if (m_clipboardOwner) {
            m_clipboardOwner->write("stop\n");
            m_clipboardOwner->waitForFinished(TestWaits::kEventMs);
            m_clipboardOwner.reset();
            QApplication::setActiveWindow(m_main.get());
        }
    }

    // The home page's "…": its menu.
    QWidget* moreMenu()
    {
        if (NewGuideWidget* cards = m_main->featureGuide(); cards && cards->isVisible())
            clickIn(cards, "pushButton_close_200");
        if (!QTest::qWaitFor([&] { return !m_main->featureGuide() || !m_main->featureGuide()->isVisible(); }, 10000))
            return nullptr;
        if (!clickIn(home(), "pushButton_more"))
            return nullptr;
        RoundShadowMenuFt* menu = nullptr;
        return QTest::qWaitFor([&] { return (menu = home()->moreMenu()) && menu->isVisible(); }, 10000) ? menu : nullptr;
    }

    // The meeting page's AI button: the assistant's web page in the home page, once it has drawn.
    QWidget* aiAssistant()
    {
        if (home()->moreMenu())
            home()->moreMenu()->hide();
        auto* ai = meet()->findChild<AiFloatWidget*>();
        if (ai && ai->isVisible())
            clickIn(ai, "pushButtonAi");
        else
            emit meet()->aiClicked(); // the button shows for users with the assistant only
        MainAiPage* page = nullptr;
        if (!QTest::qWaitFor([&] { return (page = home()->aiPage()) && page->isVisible(); }, 10000))
            return nullptr;
        QWidget* web = page->webWidget();
        QTest::qWaitFor([web] { return !ScreenChecks::isFlat(web->grab().toImage()); }, 3 * TestWaits::kEventMs);
        return m_main.get();
    }

    // A click on the meeting page's `button` opens the panel `find` gives.
    template <class Find>
    QWidget* panel(const char* button, Find find)
    {
        hidePanels();
        if (!meet()->isVisible() && (!clickIn(home(), "pushButton_meeting") || !QTest::qWaitFor([&] { return meet()->isVisible(); }, 10000)))
            return nullptr;
        if (!clickIn(meet(), button))
            return nullptr;
        QWidget* shown = nullptr;
        if (!QTest::qWaitFor([&] { return (shown = find(meet())) && shown->isVisible(); }, 10000))
            return nullptr;
        return shown;
    }

    void hidePanels()
    {
        if (BookMeetMenu* menu = meet()->bookMenu(); menu && menu->isVisible())
            menu->hide();
        closeClipboardCard();
        for (QWidget* p : {(QWidget*)meet()->joinPanel.data(), (QWidget*)meet()->fastPanel.data(), (QWidget*)meet()->bookWindow()}) {
            if (p)
                p->hide();
        }
        // The agenda detail's invitation panel and its QR card (which is modal).
        DetailUrl* invitation = home() && home()->agendaPage() ? home()->agendaPage()->plan()->detailPage()->invitePanel() : nullptr;
        if (invitation && invitation->sharedDialog())
            invitation->sharedDialog()->hide();
        if (invitation)
            invitation->hide();
    }

    // The new booking's form scrolled to its end, as a user scrolls to its last settings.
    QWidget* bookingEnd()
    {
        MeetBook* book = meet()->bookWindow();
        if (!book || !book->isVisible())
            return nullptr;
        QScrollBar* bar = book->scrollArea()->verticalScrollBar();
        bar->setValue(bar->maximum());
        return bar->value() == bar->maximum() ? book : nullptr;
    }

    // A booked meeting with a guest password opened for editing, as the agenda's edit item opens it.
    QWidget* bookingEdit()
    {
        hidePanels();
        if (MeetBook* book = meet()->bookWindow())
            book->scrollArea()->verticalScrollBar()->setValue(0); // as the window's close leaves it
        meet()->switch_tab_meetting_slot("PLAN_MEET_EDIT", "93678901", QString(), "0");
        settle();
        MeetBook* book = meet()->bookWindow();
        return book && book->isVisible() ? book : nullptr;
    }

    // The contact picker over the booking form's right side, under its head bar.
    QWidget* bookingPicker()
    {
        MeetBook* book = meet()->bookWindow();
        if (!book || !book->isVisible() || !clickIn(Find::child<MeetData>(book, QStringLiteral("MeetDataClass")), "add_meet_btn"))
            return nullptr;
        settle();
        return Find::child<MeetData>(book, QStringLiteral("MeetDataClass"))->contactPicker()->isVisible() ? book : nullptr;
    }

    // The whole attendee list of a booking with more attendees than its column shows.
    QWidget* bookingAttendees()
    {
        MeetBook* book = meet()->bookWindow();
        if (!book || !book->isVisible())
            return nullptr;
        Find::child<MeetData>(book, QStringLiteral("MeetDataClass"))->contactPicker()->hide();
        QList<CMember> picked;
        for (int i = 1; i <= 14; ++i) {
            CMember m;
            m.userId = QString::number(40000 + i);
            m.userName = QStringLiteral("与会人员%1").arg(i);
            m.businessTypes = QStringList{QStringLiteral("DESKTOP_CLIENT")};
            picked << m;
        }
        emit Find::child<MeetData>(book, QStringLiteral("MeetDataClass"))->contactPicker()->selectMemberSignal(picked);
        QApplication::processEvents();
        if (!clickIn(Find::child<MeetData>(book, QStringLiteral("MeetDataClass")), "pushButton_more"))
            return nullptr;
        QWidget* window = Find::child<MeetData>(book, QStringLiteral("MeetDataClass"))->attendeeWindow();
        return window && QTest::qWaitForWindowExposed(window) ? window : nullptr;
    }

    // The live settings the booking form holds.
    QWidget* liveSettings()
    {
        MeetBook* book = meet()->bookWindow();
        if (!book)
            return nullptr;
        if (QWidget* list = Find::child<MeetData>(book, QStringLiteral("MeetDataClass"))->attendeeWindow())
            list->hide();
        QWidget* live = Find::child<MeetData>(book, QStringLiteral("MeetDataClass"))->liveSetting();
        live->show();
        return QTest::qWaitForWindowExposed(live) ? live : nullptr;
    }

    // The booked seminar opened for editing from the agenda, and the page a user without the seminar
    // right sees instead.
    QWidget* seminar(bool allowed)
    {
        if (MeetBook* book = meet()->bookWindow())
            Find::child<MeetData>(book, QStringLiteral("MeetDataClass"))->liveSetting()->hide();
        hidePanels();
        // The seminar is the signed-in user's own, as the agenda offers only those for editing.
        QJsonObject meetings = m_service.service.data().section(QStringLiteral("meetings"));
        QJsonObject seminar = meetings.value(QStringLiteral("96789012")).toObject();
        seminar.insert(QStringLiteral("creator"), dc()->userInfo->account);
        seminar.insert(QStringLiteral("creatorName"), dc()->userInfo->username);
        meetings.insert(QStringLiteral("96789012"), seminar);
        m_service.service.data().setSection(QStringLiteral("meetings"), meetings);
        LoginUserFunction& rights = dc()->userInfo->userFunction;
        const bool before = rights.canWebinar;
        rights.canWebinar = allowed;
        meet()->switch_tab_meetting_slot("PLAN_MEET_EDIT", "96789012", QString(), "1");
        rights.canWebinar = before;
        settle();
        MeetBook* book = meet()->bookWindow();
        return book && book->isVisible() && book->formPage() == 1 ? book : nullptr;
    }

    QWidget* homeTab(const char* button)
    {
        hidePanels();
        return clickIn(home(), button) ? m_main.get() : nullptr;
    }

    // From the meeting page's address-book button: the category column, checked at its first entry.
    QWidget* addressBook()
    {
        hidePanels();
        if (!clickIn(home(), "pushButton_meeting") || !QTest::qWaitFor([&] { return meet() && meet()->isVisible(); }, 10000))
            return nullptr;
        if (!clickIn(meet(), "contact"))
            return nullptr;
        if (!QTest::qWaitFor([&] { return home()->addrBook() && home()->addrBook()->isVisible(); }, 10000))
            return nullptr;
        return m_main.get();
    }

    // The user's frequent contacts on the service (a colleague, a partner, a guest by number), the list
    // reloaded as the page does when it is shown again.
    QWidget* frequentContacts()
    {
        AddrBook* book = home() ? home()->addrBook() : nullptr;
        if (!book || !book->isVisible() || !book->commonPage())
            return nullptr;
        const QStringList names{QStringLiteral("张三"), QStringLiteral("Alexandra Richardson-Montgomery"), QStringLiteral("王五")};
        QJsonArray frequent;
        for (int i = 0; i < names.size(); ++i) {
            const QString mobile = QStringLiteral("1370002000%1").arg(i + 1);
            frequent.append(QJsonObject{{QStringLiteral("userName"), names.at(i)},
                                        {QStringLiteral("mobile"), mobile},
                                        {QStringLiteral("email"), QString()},
                                        {QStringLiteral("userId"), QStringLiteral("2000%1").arg(i + 1)},
                                        {QStringLiteral("businessTypes"), QJsonArray{QStringLiteral("DESKTOP_CLIENT")}},
                                        {QStringLiteral("isInvite"), true},
                                        {QStringLiteral("groupId"), QStringLiteral("0")},
                                        {QStringLiteral("groupName"), QString()},
                                        {QStringLiteral("memberId"), QStringLiteral("m%1").arg(i + 1, 4, 10, QLatin1Char('0'))}});
        }
        QJsonObject contacts = m_service.service.data().section(QStringLiteral("contacts"));
        QJsonObject byAccount = contacts.value(QStringLiteral("frequent")).toObject();
        byAccount.insert(dc()->userInfo->account, frequent);
        contacts.insert(QStringLiteral("frequent"), byAccount);
        m_service.service.data().setSection(QStringLiteral("contacts"), contacts);
        book->commonPage()->resetView();
        QListWidget* list = book->commonPage()->listWidget();
        return QTest::qWaitFor([list] { return list->count() >= 3; }, 10000) ? m_main.get() : nullptr;
    }

    // A contact card docked at the address book's right edge, as the book's pages dock theirs.
    template <class Card>
    Card* dockedCard()
    {
        AddrBook* book = home() ? home()->addrBook() : nullptr;
        if (!book || !book->isVisible())
            return nullptr;
        SidePanel::hideAll();
        auto* card = book->template findChild<Card*>(QString(), Qt::FindDirectChildrenOnly);
        if (!card) {
            card = new Card(book);
            (new SidePanel(card, book, 376))->useHostHeight();
        }
        card->template findChild<SidePanel*>(QString(), Qt::FindDirectChildrenOnly)->place();
        card->raise();
        return card;
    }

    static EnterpriseContactBean tourContact(const QString& userId, const QString& name, const QString& mobile)
    {
        EnterpriseContactBean c;
        c.userId = userId;
        c.userName = name;
        c.mobile = mobile;
        c.email = userId + QStringLiteral("@example.invalid");
        c.businessTypes = QStringList{QStringLiteral("DESKTOP_CLIENT")};
        c.corpId = QStringLiteral("C1001");
        c.memberId = QStringLiteral("m0001");
        return c;
    }

    QWidget* frequentContactCard()
    {
        auto* card = dockedCard<DetailContact>();
        if (!card)
            return nullptr;
        card->setContact(tourContact(QStringLiteral("20001"), QStringLiteral("张三"), QStringLiteral("13700020001")));
        card->show();
        return m_main.get();
    }

    // The edit page of the card the previous stop opened, slid in by its "编辑".
    template <class Card>
    QWidget* cardEditPage()
    {
        AddrBook* book = home() ? home()->addrBook() : nullptr;
        auto* card = book ? book->template findChild<Card*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
        if (!card || !card->isVisible() || !clickIn(card, "pushButton_edit"))
            return nullptr;
        if (!QTest::qWaitFor([card] { return card->editPage()->isVisible(); }, 10000))
            return nullptr;
        return m_main.get();
    }

    QWidget* directoryMemberCard()
    {
        auto* card = dockedCard<DetailContact1>();
        if (!card)
            return nullptr;
        // A member of a partner enterprise, reached through the enterprise group (the tour's user has no
        // enterprise of his own).
        EnterpriseContactBean member = tourContact(QStringLiteral("60001"), QString(), QString());
        member.orgGroupId = QStringLiteral("OG1");
        member.enterpriseId = QStringLiteral("E2001");
        card->setEditVisible(false);
        card->setContact(member);
        if (!QTest::qWaitFor([card] { return card->isVisible(); }, 10000))
            return nullptr;
        return m_main.get();
    }

    QWidget* groupMemberCard()
    {
        auto* card = dockedCard<AddrBookGroupContactDetail>();
        if (!card)
            return nullptr;
        GroupBean member = tourContact(QStringLiteral("20002"), QStringLiteral("李四"), QStringLiteral("13700020002")).toGroupBean();
        member.groupId = QStringLiteral("g-team");
        member.groupName = QStringLiteral("项目组");
        member.canEdit = true;
        card->setData(member, true);
        card->show();
        return m_main.get();
    }

    // The address book's personal-groups category: the user's groups.
    // The first login's guide covers the home page; a user leaves it before reaching another page.
    void closeGuide()
    {
        if (HoleWidget* guide = m_main->guideOverlay(); guide && guide->isVisible())
            m_main->closeGuideOverlay();
    }

    QWidget* personalGroups()
    {
        AddrBook* book = home() ? home()->addrBook() : nullptr;
        if (!book || !book->isVisible())
            return nullptr;
        closeGuide();
        SidePanel::hideAll();
        book->searchBook()->setCurrentEntry(1);
        book->searchBookClickedSlot(1);
        if (!QTest::qWaitFor([book] { return book->groupList() && book->groupList()->listWidget()->count() > 1; }, 10000))
            return nullptr;
        return m_main.get();
    }

    // The first group of the list opened: its members.
    QWidget* groupMembers()
    {
        AddrBook* book = home() ? home()->addrBook() : nullptr;
        QListWidget* list = book && book->groupList() ? book->groupList()->listWidget() : nullptr;
        if (!list || !list->isVisible() || list->count() < 2)
            return nullptr;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        AddrBookGroupContactList* members = book->memberList();
        if (!QTest::qWaitFor([members] { return members->isVisible() && members->listWidget()->count() > 0; }, 10000))
            return nullptr;
        return m_main.get();
    }

    // Two contacts picked for a new group, as the picker's confirmation hands them over: the dialog that
    // asks for the group's name.
    QWidget* groupName()
    {
        AddrBook* book = home() ? home()->addrBook() : nullptr;
        if (!book || !book->isVisible() || !book->groupPage())
            return nullptr;
        QList<CMember> picked;
        for (const char* id : {"20001", "20002"}) {
            CMember m;
            m.userId = QString::fromLatin1(id);
            m.userName = QStringLiteral("成员%1").arg(QLatin1String(id));
            m.mobile = QStringLiteral("137000") + QLatin1String(id);
            picked << m;
        }
        book->groupPage()->selectMemberSlot(picked);
        ContactInputBtn* dialog = nullptr;
        return QTest::qWaitFor([&] { return (dialog = visibleTopLevel<ContactInputBtn>()); }, 10000) ? dialog : nullptr;
    }

    // The enterprise groups, one level down: the enterprises of the first group.
    QWidget* enterpriseGroups()
    {
        AddrBook* book = home() ? home()->addrBook() : nullptr;
        if (!book || !book->isVisible())
            return nullptr;
        if (ContactInputBtn* dialog = visibleTopLevel<ContactInputBtn>())
            dialog->close();
        closeGuide();
        book->searchBook()->setCurrentEntry(4);
        book->searchBookClickedSlot(4);
        BookCompanyGroup* page = book->companyGroup();
        QListWidget* list = page ? page->listWidget() : nullptr;
        if (!list || !QTest::qWaitFor([list] { return list->count() > 0; }, 10000))
            return nullptr;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        if (!QTest::qWaitFor([page] { return page->level() == TypeEnterprises && page->listWidget()->count() > 0; }, 10000))
            return nullptr;
        return m_main.get();
    }

    // The search field filled: the grouped results a second later.
    QWidget* addressBookSearch()
    {
        AddrBook* book = home() ? home()->addrBook() : nullptr;
        if (!book || !book->isVisible())
            return nullptr;
        SidePanel::hideAll();
        book->searchBox()->lineEdit()->setText(QStringLiteral("钱"));
        if (!QTest::qWaitFor([book] { return Find::child<QStackedWidget>(book, QStringLiteral("stackedWidgetLeft"))->currentIndex() == AddrBook::Results && book->searchList()->list()->count() > 0; }, 10000))
            return nullptr;
        return m_main.get();
    }

    // The tour's user joins the seeded enterprise in its leaf department, on the service and in his record.
    void joinEnterprise()
    {
        m_service.service.data().updateAccount(kSimNumber, QJsonObject{{QStringLiteral("enterpriseId"), QStringLiteral("E1001")},
                                                                        {QStringLiteral("enterpriseName"), QStringLiteral("本地测试企业")},
                                                                        {QStringLiteral("departmentId"), QStringLiteral("D1005")},
                                                                        {QStringLiteral("departmentName"), QStringLiteral("测试组")}});
        dc()->userInfo->enterpriseId = QStringLiteral("E1001");
        dc()->userInfo->enterpriseName = QStringLiteral("本地测试企业");
        dc()->userInfo->departmentId = QStringLiteral("D1005");
        dc()->userInfo->departmentName = QStringLiteral("测试组");
    }

    // "我的公司": the enterprise's top departments.
    QWidget* companyPage()
    {
        AddrBook* book = home() ? home()->addrBook() : nullptr;
        if (!book || !book->isVisible())
            return nullptr;
        joinEnterprise();
        book->searchBox()->clear();
        book->searchBook()->setCurrentEntry(2);
        book->searchBookClickedSlot(2);
        AddrBookMyCompany* page = book->companyPage();
        if (!page || !QTest::qWaitFor([page] { return page->listWidget()->count() > 0; }, 10000))
            return nullptr;
        return m_main.get();
    }

    // "我的部门" in selection for the one-click meeting, two colleagues ticked.
    QWidget* departmentOneClick()
    {
        AddrBook* book = home() ? home()->addrBook() : nullptr;
        if (!book || !book->isVisible())
            return nullptr;
        book->searchBook()->setCurrentEntry(3);
        book->searchBookClickedSlot(3);
        AddrBookMyCompany* page = book->departmentPage();
        if (!page || !QTest::qWaitFor([page] { return page->listWidget()->count() > 0; }, 10000) || !clickIn(page, "pushButton_invite"))
            return nullptr;
        for (const char* id : {"91001", "91002"}) {
            if (ItemContact* row = page->memberRow(QString::fromLatin1(id)))
                row->toggleCheck();
        }
        return page->selectedContacts().size() == 2 ? m_main.get() : nullptr;
    }

    // A directory member found by the search, opened as the search list's click opens it.
    QWidget* searchCard()
    {
        AddrBook* book = home() ? home()->addrBook() : nullptr;
        if (!book || !book->isVisible())
            return nullptr;
        EnterpriseContactBean hit = tourContact(QStringLiteral("60102"), QString(), QString());
        hit.orgGroupId = QStringLiteral("OG1");
        hit.enterpriseId = QStringLiteral("E2002");
        book->searchGlobalDetailWidgetSlot(QVariant::fromValue(hit), EnterpriseGroupContact);
        if (!QTest::qWaitFor([book] { return Find::child<SearchContactDetail>(book, QStringLiteral("SearchContactDetail")) && Find::child<SearchContactDetail>(book, QStringLiteral("SearchContactDetail"))->isVisible(); }, 10000))
            return nullptr;
        return m_main.get();
    }

    // The agenda's first meeting clicked: its detail panel opens at the agenda's right edge.
    QWidget* agendaDetail()
    {
        MeetSchedule* agenda = home() ? home()->agendaPage() : nullptr;
        if (!agenda || !agenda->isVisible())
            return nullptr;
        auto* list = agenda->plan()->findChild<QListWidget*>(QStringLiteral("listWidget"));
        if (!list || !QTest::qWaitFor([list] { return list->count() > 1; }, 10000))
            return nullptr;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        DetailBegain* panel = agenda->plan()->detailPage();
        if (!QTest::qWaitFor([panel] { return panel->isVisible(); }, 10000))
            return nullptr;
        return m_main.get();
    }

    // A window that runs a modal loop of its own: `act` opens it (at once, or through an answer that comes
    // later); once `find` gives it shown, it gets its screenshot and checks inside that loop and is closed
    // with `close`. True when it was shown.
    template <class Find, class Close>
    bool inspectModal(const std::function<void()>& act, Find find, Close close)
    {
        bool shown = false;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* window = find();
            if (!window || !window->isVisible())
                return;
            poll.stop();
            shown = true;
            settle();
            m_inspect(window);
            close(window);
        });
        poll.start();
        // A window that never shows must not hold the tour: the loop ends with the limit of a wait.
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, [&] {
            if (QWidget* window = find())
                close(window);
        });
        limit.start(TestWaits::kEventMs);
        act();
        // A window that a later answer opens (a join's result) runs its loop from inside this wait.
        return shown || QTest::qWaitFor([&] { return shown; }, TestWaits::kEventMs);
    }

    // The agenda detail's "更多": the meeting's participants in their own (modal) dialog.
    QWidget* participantList()
    {
        MeetSchedule* agenda = home() ? home()->agendaPage() : nullptr;
        DetailBegain* panel = agenda ? agenda->plan()->detailPage() : nullptr;
        QWidget* more = panel ? visibleChild(panel, "pushButtonMore") : nullptr;
        if (!more)
            return nullptr;
        const bool shown = inspectModal([more] { QTest::mouseClick(more, Qt::LeftButton, {}, more->rect().center()); },
                                        [] { return visibleTopLevel<QParticipantsDialog>(); },
                                        [](QWidget* w) { static_cast<QParticipantsDialog*>(w)->on_pushButton_clicked(); });
        return shown ? m_main.get() : nullptr;
    }

    // The shown agenda detail's "分享会议": the invitation panel; with `card` its "扫码入会" too: the QR card.
    QWidget* agendaShare(bool card)
    {
        MeetSchedule* agenda = home() ? home()->agendaPage() : nullptr;
        DetailBegain* panel = agenda ? agenda->plan()->detailPage() : nullptr;
        if (!panel || !panel->isVisible())
            return nullptr;
        if (!card)
            return clickIn(panel, "pushButton_shared") && QTest::qWaitForWindowExposed(panel->invitePanel()) ? panel->invitePanel() : nullptr;
        DetailUrl* invitation = panel->invitePanel();
        if (!invitation || !clickIn(invitation, "qrcode"))
            return nullptr;
        DetailShared* shared = invitation->sharedDialog();
        return shared && QTest::qWaitForWindowExposed(shared) ? shared : nullptr;
    }

    // The history's first ended meeting clicked: its detail panel opens at the meeting space's right edge.
    // The minutes page over the ended-meeting detail, with the two minutes of a seeded meeting.
    QWidget* historyMinutes()
    {
        if (!historyDetail())
            return nullptr;
        MeetSummary* page = Find::child<MainRoomPage>(home(), QStringLiteral("MainRoomPage"))->historyPage()->detailPage()->summaryPage();
        page->load(QStringLiteral("m000002"));
        page->show();
        page->raise();
        auto* list = page->findChild<QListWidget*>(QStringLiteral("listWidget"));
        if (!QTest::qWaitFor([list] { return list->count() == 2; }, 10000))
            return nullptr;
        return m_main.get();
    }

    QWidget* historyDetail()
    {
        MeetHistory* history = home() && Find::child<MainRoomPage>(home(), QStringLiteral("MainRoomPage")) ? Find::child<MainRoomPage>(home(), QStringLiteral("MainRoomPage"))->historyPage() : nullptr;
        if (!history || !history->isVisible())
            return nullptr;
        auto* list = history->findChild<QWidget*>(QStringLiteral("page_history"))->findChild<QListWidget*>(QStringLiteral("listWidget"));
        if (!list || !QTest::qWaitFor([list] { return list->count() > 1; }, 10000))
            return nullptr;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        DetailEnd* panel = history->detailPage();
        if (!QTest::qWaitFor([panel] { return panel->isVisible(); }, 10000))
            return nullptr;
        return m_main.get();
    }

    // The meeting space's recordings tab with the first page of the seeded recordings.
    QWidget* recordings()
    {
        if (!homeTab("btnMyRecord"))
            return nullptr;
        RecordCloud* page = Find::child<MainRoomPage>(home(), QStringLiteral("MainRoomPage")) ? Find::child<MainRoomPage>(home(), QStringLiteral("MainRoomPage"))->recordPage() : nullptr;
        return page && QTest::qWaitFor([page] { return page->records().size() >= 10; }, 10000) ? m_main.get() : nullptr;
    }

    // A seeded recording of three files clicked: the view of its video files.
    QWidget* recordingFiles()
    {
        RecordCloud* page = Find::child<MainRoomPage>(home(), QStringLiteral("MainRoomPage")) ? Find::child<MainRoomPage>(home(), QStringLiteral("MainRoomPage"))->recordPage() : nullptr;
        auto* list = page && page->isVisible() ? page->findChild<DayList*>(QStringLiteral("listWidget")) : nullptr;
        if (!list)
            return nullptr;
        for (int i = 0; i < list->count(); ++i) {
            const int index = list->item(i)->data(DayList::PayloadRole).toInt();
            if (list->kind(i) != RecordCloud::RecordKind || page->records().value(index).confID != QLatin1String("98000003"))
                continue;
            list->scrollToItem(list->item(i));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(i)).center());
            break;
        }
        auto* files = page->findChild<QListWidget*>(QStringLiteral("listWidget_subList"));
        return QTest::qWaitFor([files] { return files->isVisible() && files->count() == 3; }, 10000) ? m_main.get() : nullptr;
    }

    // A click on `name` inside `parent`; false when it is not on screen.
    bool clickIn(QWidget* parent, const char* name)
    {
        QWidget* w = visibleChild(parent, name);
        if (!w)
            return false;
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        return true;
    }

    // The settings window on a page, as its openers show it (the login page's button: the proxy page).
    QWidget* settingsPage(int page)
    {
        Settings::instance()->showPage(page);
        if (!QTest::qWaitForWindowExposed(Settings::instance()))
            return nullptr;
        return Settings::instance();
    }

    // The my-info card from the avatar button.
    QWidget* myInfoCard()
    {
        hidePanels();
        if (!home()->myInfo() || !home()->myInfo()->isVisible()) {
            if (!clickIn(home(), "pushButton_myInfo"))
                return nullptr;
        }
        if (!QTest::qWaitFor([&] { return home()->myInfo() && home()->myInfo()->isVisible(); }, 10000))
            return nullptr;
        return home()->myInfo();
    }

    // The plan dialogs and the avatar choice the card opened before.
    void closeCardDialogs()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* page = qobject_cast<DialogPay*>(w); page && page->isVisible())
                page->close();
        }
        if (MyInfo* card = home()->myInfo(); card && card->profileDialog())
            card->profileDialog()->hide();
    }

    // The plan page from the card's badge (the user's is a personal plan), the order page from its orders
    // row: the dialog once the service's page has loaded.
    QWidget* planPage(const char* entry, const char* path)
    {
        closeCardDialogs();
        if (!myInfoCard())
            return nullptr;
        QWidget* target = home()->myInfo()->findChild<QWidget*>(QLatin1String(entry));
        if (auto* badge = qobject_cast<IOTInfo*>(target))
            target = badge->findChild<QPushButton*>(QStringLiteral("pushButton"));
        if (!target)
            return nullptr;
        const int asked = m_service.service.requestCount(QLatin1String(path));
        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
        DialogPay* page = nullptr;
        const auto loaded = [&] {
            page = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* p = qobject_cast<DialogPay*>(w); p && p->isVisible())
                    page = p;
            }
            return page && !page->findChild<WebCover*>() && m_service.service.requestCount(QLatin1String(path)) > asked;
        };
        // A web page starts the web engine's processes: on a busy machine that outlasted 20 s.
        if (!QTest::qWaitFor(loaded, 3 * TestWaits::kEventMs))
            return nullptr;
        // The page drawn: the end of the load comes before the page's first frame, and on a busy machine
        // the web area stayed one flat colour well after it (a blank screenshot).
        QWidget* web = page->findChild<QWidget*>(QStringLiteral("widgetWeb"));
        const auto drawn = [web] { return web && !ScreenChecks::isFlat(web->grab().toImage()); };
        // A page that never draws is left to the blank web area check.
        QTest::qWaitFor(drawn, 3 * TestWaits::kEventMs);
        return page;
    }

    // The avatar choice, as the card's avatar button opens it (the card keeps that button off).
    // The order page's web page stops (its render process ends): the page offers a retry over it.
    QWidget* webPageFailure()
    {
        DialogPay* page = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* p = qobject_cast<DialogPay*>(w); p && p->isVisible())
                page = p;
        }
        auto* web = page ? page->findChild<QWebWidget*>() : nullptr;
        auto* view = web ? qobject_cast<QWebEngineView*>(web->cefView()) : nullptr;
        const qint64 pid = view ? view->page()->renderProcessPid() : 0;
        if (pid <= 0)
            return nullptr;
        QSignalSpy failed(web, &QWebWidget::pageFailed);
        if (::kill(pid_t(pid), SIGKILL) != 0 || !failed.wait(3 * TestWaits::kEventMs))
            return nullptr;
        return web->failure() && web->failure()->isVisible() ? page : nullptr;
    }

    // The notice that a feature needing the web runtime cannot open on this system, over the main window
    // that owns it.
    QWidget* webPageWarning()
    {
        closeCardDialogs();
        if (!m_webWarning)
            m_webWarning = new NoWebWarnning(m_main.get());
        m_webWarning->show();
        return QTest::qWaitForWindowExposed(m_webWarning) ? m_webWarning.data() : nullptr;
    }

    QWidget* avatarChoice()
    {
        if (m_webWarning)
            m_webWarning->hide();
        closeCardDialogs();
        if (!myInfoCard())
            return nullptr;
        QMetaObject::invokeMethod(home()->myInfo(), "on_pushButton_editHead_clicked");
        SettingsProfile* dialog = home()->myInfo()->profileDialog();
        return dialog && QTest::qWaitForWindowExposed(dialog) ? dialog : nullptr;
    }

    // An entry of the card opens its account window; the one opened before is closed first.
    template <class Find>
    QWidget* accountWindow(const char* entry, Find find)
    {
        MyInfo* card = home()->myInfo();
        if (!card)
            return nullptr;
        closeCardDialogs();
        AccountWindows* windows = card->accountWindows();
        for (QWidget* w : {(QWidget*)windows->bindMailbox(), (QWidget*)windows->mailboxChange(), (QWidget*)windows->password(),
                           (QWidget*)windows->userName()}) {
            if (w)
                w->close();
        }
        if (!myInfoCard() || !clickIn(card, entry))
            return nullptr;
        QWidget* shown = nullptr;
        if (!QTest::qWaitFor([&] { return (shown = find(windows)) && shown->isVisible(); }, 10000))
            return nullptr;
        return shown;
    }

    // A user with a bound address gets the change from the same entry.
    QWidget* mailboxChange()
    {
        if (dc()->userInfo && dc()->userInfo->email.isEmpty())
            dc()->userInfo->email = QStringLiteral("second@example.invalid");
        return accountWindow("pushButton_Mailbox", [](AccountWindows* w) -> QWidget* { return w->mailboxChange(); });
    }

    // The card's log-out row: the confirmation, left open for its screenshot.
    QWidget* logOutConfirmation()
    {
        if (!myInfoCard() || !clickIn(home()->myInfo(), "pushButton_logOut"))
            return nullptr;
        ::logOut* dialog = nullptr;
        if (!QTest::qWaitFor([&] { return (dialog = home()->myInfo()->logOutDialog()) && dialog->isVisible(); }, 10000))
            return nullptr;
        return dialog;
    }

    // The card's account row opens the settings window on the account tab (the log-out is cancelled first).
    QWidget* accountManagement()
    {
        if (::logOut* dialog = home()->myInfo() ? home()->myInfo()->logOutDialog() : nullptr; dialog && dialog->isVisible())
            clickIn(dialog, "pushButton_cancel");
        if (!myInfoCard() || !clickIn(home()->myInfo(), "btn_account_manager"))
            return nullptr;
        if (!QTest::qWaitFor([&] { return Settings::instance()->isVisible() && Settings::instance()->accountPage()
                                          && Settings::instance()->accountPage()->isVisible(); }, 10000))
            return nullptr;
        return Settings::instance();
    }

    // The personal account's "注销账号": the cancellation window in the settings window's place.
    QWidget* cancellation()
    {
        SettingAccountManager* page = Settings::instance()->accountPage();
        if (!page || !clickIn(page, "pushButton"))
            return nullptr;
        if (!QTest::qWaitFor([&] { return page->unregisterWindow() && page->unregisterWindow()->isVisible(); }, 10000))
            return nullptr;
        return page->unregisterWindow();
    }

    // The code the service sent, typed and confirmed: the notice page. The captcha is taken as solved
    // with a token the service issued.
    QWidget* cancellationNotice()
    {
        SettingAccountManager* page = Settings::instance()->accountPage();
        SettingsUnRegister* window = page ? page->unregisterWindow() : nullptr;
        if (!window || !window->codeFlow()->captcha())
            return nullptr;
        m_service.service.codes().setResendGapMs(0); // the same number in every language
        const int notices = m_service.service.notices().size();
        emit window->codeFlow()->captcha()->captcha_match_success(m_service.service.captchaTokens().issue());
        if (!QTest::qWaitFor([&] { return m_service.service.notices().size() > notices; }, 10000))
            return nullptr;
        const QString head = QStringLiteral("SMS code for %1: ").arg(kSimNumber);
        const QString line = m_service.service.notices().constLast();
        auto* code = window->findChild<QLineEdit*>(QStringLiteral("lineEdit_verifycode"));
        if (!line.startsWith(head) || !code)
            return nullptr;
        code->clear();
        QTest::keyClicks(code, line.mid(head.size()));
        if (!clickIn(window, "btn_ok"))
            return nullptr;
        auto* pages = window->findChild<QStackedWidget*>(QStringLiteral("stackedWidget"));
        if (!QTest::qWaitFor([&] { return pages->currentIndex() == 1; }, 10000))
            return nullptr;
        return window;
    }

    // Switching the language asks first.
    QWidget* messageBox()
    {
        m_main->switchLanguage(dc()->languageCode == QLatin1String("en-US") ? 0 : 1);
        if (!QTest::qWaitFor([&] { return ShownToUser::openBox(); }, 10000))
            return nullptr;
        return ShownToUser::openBox();
    }

    // The join panel's number refused by the meeting for want of its password: the prompt asks for it
    // (in a loop of its own) and is cancelled.
    QWidget* meetingPassword()
    {
        for (TipsWidget* box : ShownToUser::openBoxes())
            box->close();
        if (!clickIn(home(), "pushButton_meeting"))
            return nullptr;
        QWidget* join = panel("join", [](Meet* m) -> QWidget* { return m->joinPanel; });
        auto* edit = join ? join->findChild<QLineEdit*>() : nullptr;
        if (!edit)
            return nullptr;
        edit->clear();
        QTest::keyClicks(edit, kMeetingNumber);
        meetsdkcontrol::Script refused;
        refused.resultCode = 20001; // the meeting asks for its password
        meetsdkcontrol::script("JoinConfById", refused);
        const bool shown = inspectModal([&] { clickIn(join, "pushButton"); },
                                        [] { return JoinMeetingDlgHandler::instance()->passwordPrompt(); },
                                        [this](QWidget* prompt) { clickIn(prompt, "cancel"); });
        return shown ? m_main.get() : nullptr;
    }

    // Joins a running meeting from the join panel; the engine's meeting window opens.
    QWidget* inMeeting()
    {
        for (TipsWidget* box : ShownToUser::openBoxes())
            box->close();
        meetsdkcontrol::setMeetingWindowEnabled(true);
        if (!clickIn(home(), "pushButton_meeting"))
            return nullptr;
        QWidget* join = panel("join", [](Meet* m) -> QWidget* { return m->joinPanel; });
        if (!join)
            return nullptr;
        auto* edit = join->findChild<QLineEdit*>();
        if (!edit)
            return nullptr;
        edit->clear();
        QTest::keyClicks(edit, kMeetingNumber);
        if (!clickIn(join, "pushButton"))
            return nullptr;
        if (!QTest::qWaitFor([&] { return meetsdkcontrol::meetingWindow() && meetsdkcontrol::meetingWindow()->isVisible(); }, 15000))
            return nullptr;
        return meetsdkcontrol::meetingWindow();
    }

    QWidget* engineButton(const char* name)
    {
        QWidget* meeting = meetsdkcontrol::meetingWindow();
        auto* button = meeting ? meeting->findChild<QAbstractButton*>(QLatin1String(name)) : nullptr;
        if (button)
            button->click();
        return button;
    }

    QWidget* invitePanel()
    {
        if (!engineButton("invite"))
            return nullptr;
        if (!QTest::qWaitFor([&] { return m_main->inviteWindow() && m_main->inviteWindow()->isVisible(); }, 10000))
            return nullptr;
        return m_main->inviteWindow();
    }

    // The invite panel's contact picker, opened at the user's department.
    QWidget* contactPicker()
    {
        InvitaPerson* panel = m_main->inviteWindow();
        if (!panel || !clickIn(panel, "pushButton_book"))
            return nullptr;
        AddrBookMultiSelect* picker = panel->contactPicker();
        if (!picker || !QTest::qWaitForWindowExposed(picker))
            return nullptr;
        // The user's group and its members.
        picker->selectFirstClick(1);
        settle();
        QListWidget* rows = picker->listWidget();
        for (int i = 0; i < rows->count(); ++i) {
            QWidget* row = rows->itemWidget(rows->item(i));
            if (row && row->objectName().startsWith(QLatin1String("group$$$"))) {
                picker->listWidgetItemClickedSlot(rows->item(i));
                break;
            }
        }
        settle();
        return picker;
    }

    QWidget* informationWindow()
    {
        if (m_main->inviteWindow() && m_main->inviteWindow()->contactPicker())
            m_main->inviteWindow()->contactPicker()->hide();
        if (m_main->inviteWindow())
            m_main->inviteWindow()->hide();
        if (!engineButton("info"))
            return nullptr;
        if (!QTest::qWaitFor([&] { return m_main->confInfoWindow() && m_main->confInfoWindow()->isVisible(); }, 10000))
            return nullptr;
        return m_main->confInfoWindow();
    }

    // The about window from the home page's menu.
    QWidget* aboutPage()
    {
        if (m_main->inviteWindow())
            m_main->inviteWindow()->hide();
        if (m_main->confInfoWindow())
            m_main->confInfoWindow()->hide();
        QMetaObject::invokeMethod(home(), "menuItemClicked", Q_ARG(int, 2));
        if (!QTest::qWaitForWindowExposed(home()->aboutUs()))
            return nullptr;
        return home()->aboutUs();
    }

    // The about window's log entry: the log upload window in its place.
    QWidget* logUpload()
    {
        if (!clickIn(home()->aboutUs(), "pushButton_log"))
            return nullptr;
        UploadLogWidget* upload = nullptr;
        return QTest::qWaitFor([&] { return (upload = visibleTopLevel<UploadLogWidget>()); }, 10000) ? upload : nullptr;
    }

    // The about window's "检查更新" with an optional version on offer; the service's answer goes back to
    // "up to date" once shown, so that the next login screen offers nothing.
    QWidget* updateOffer()
    {
        // Closing the log upload window brings the about window back.
        if (UploadLogWidget* upload = visibleTopLevel<UploadLogWidget>())
            upload->close();
        if (!QTest::qWaitFor([&] { return home()->aboutUs()->isVisible(); }, 10000))
            return nullptr;
        const QJsonObject seeded = m_service.service.data().section(QStringLiteral("update"));
        UpdatePackage::offer(m_service.service, false);
        if (!clickIn(home()->aboutUs(), "pushButton_update"))
            return nullptr;
        const bool shown = QTest::qWaitFor([] { return CheckUpdates::instance()->isVisible(); }, 10000);
        m_service.service.data().setSection(QStringLiteral("update"), seeded);
        return shown ? CheckUpdates::instance() : nullptr;
    }

    // The new-version download window on one of its pages: a slow transfer, a checked package, a
    // digest that does not match.
    QWidget* updateWindow(int page)
    {
        CheckUpdates::instance()->hide(); // as its "更新" hides it
        m_download.reset();
        QDir(DownloadNewVersion::packageFolder()).removeRecursively();
        const QByteArray package = UpdatePackage::bytes(256 * 1024);
        m_service.service.files().addFile(UpdatePackage::path(), package);
        if (page == DownloadNewVersion::Downloading)
            m_service.service.script(UpdatePackage::path(), ScriptedAnswer::stream(200, package).paced(100 * 1024, 60000));
        m_download = std::make_unique<DownloadNewVersion>();
        m_download->show();
        Utils::centerWidget(m_main.get(), m_download.get(), 0, 0, true);
        const QString md5 = page == DownloadNewVersion::Failed ? QString(32, QLatin1Char('0')) : UpdatePackage::md5Hex(package);
        m_download->startDownload(m_service.url(UpdatePackage::path()), UpdatePackage::version(), md5);
        if (page == DownloadNewVersion::Downloading) {
            if (!QTest::qWaitFor([&] { return QFileInfo(m_download->workingPath()).size() > 0; }, 10000))
                return nullptr;
        } else if (!QTest::qWaitFor([&] { return m_download->currentPage() == page; }, 10000)) {
            return nullptr;
        }
        return m_download->currentPage() == page ? m_download.get() : nullptr;
    }

    void leaveMeeting()
    {
        if (QWidget* w = meetsdkcontrol::meetingWindow()) {
            if (auto* leave = w->findChild<QAbstractButton*>(QStringLiteral("leave")))
                leave->click();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!meetsdkcontrol::meetingWindow(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!dc()->isInMeeting(), 10000);
    }

    void logOut()
    {
        dc()->stopHeartbeat();
        ConfigFile::instance()->setValue(QStringLiteral("General/login_info"), QString());
        dc()->setLoginStatus(0);
    }

    QDir outDir(const QString& language) const
    {
        QDir dir(QStringLiteral(TESSALY_BINARY_DIR));
        const QString path = QStringLiteral("screenshots/tour/") + language;
        dir.mkpath(path);
        dir.cd(path);
        return dir;
    }

private slots:
    void initTestCase()
    {
        // The program's windows, as its start-up makes them.
        RasterWindows::useForAllWindows();
        QString error;
        QVERIFY2(m_service.startSession(&error, true), qPrintable(error));
        // The AI assistant's page comes from the local service as well.
        TestEnv::writeInstallation({{QStringLiteral("service/ca_bundle"), m_service.service.caFile()},
                                    {QStringLiteral("service/rsa_public_key"), QString::fromLatin1(m_service.service.publicKeyLine())},
                                    {QStringLiteral("service/web_origin"), m_service.service.baseUrl()},
                                    {QStringLiteral("service/ai_host"), m_service.service.baseUrl()}});
        QVERIFY(MeetEngineStandIn::start());
        v2timScript("Login", V2TIMScriptedResult{});
        LanguageSetup::registerCatalogues();
    }

    void cleanupTestCase()
    {
        m_main.reset();
        dc()->stopHeartbeat();
        QTRY_COMPARE_WITH_TIMEOUT(dc()->requester->pendingCount(), 0, 10000);
    }

    void tour_data()
    {
        QTest::addColumn<QString>("setting"); // the stored language setting, as the settings window writes it
        QTest::newRow("zh_CN") << "CN";
        QTest::newRow("en_US") << "US";
        QTest::newRow("zh_TC") << "TC";
    }
    void tour()
    {
        QFETCH(QString, setting);
        // The profile, the service's data and the program's single windows live as long as the process.
        static int runs = 0;
        if (runs++ > 0)
            QSKIP("one language a process, from a fresh profile and fresh service data: tst_screentour tour:<language>");
        const LanguageSetup language(setting);
        QTranslator translator;
        QVERIFY(translator.load(language.catalogPath()));
        QCoreApplication::installTranslator(&translator);
        ::translateLanguage = language.translateLanguage();
        dc()->languageCode = language.languageCode();
        ConfigFile::instance()->setValue(QStringLiteral("CN"), setting);
        logOut();
        m_main = std::make_unique<MainWindow>(nullptr, nullptr, [] {});

        const QSize screen = QGuiApplication::primaryScreen()->size();
        const QString size = QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height());
        const QString run = QString::fromLatin1(QTest::currentDataTag()) + QLatin1Char('@') + size;
        const QDir dir = outDir(size + QLatin1Char('/') + QString::fromLatin1(QTest::currentDataTag()));
        const QString only = qEnvironmentVariable("TESSALY_TOUR_STOP");
        const QVector<Stop> all = stops();
        QVERIFY2(only.isEmpty() || std::any_of(all.cbegin(), all.cend(), [&only](const Stop& s) { return only == QLatin1String(s.name); }),
                 qPrintable(QStringLiteral("no stop \"%1\"").arg(only)));
        const QList<KnownFinding> known = knownFindings();
        QStringList found;
        const bool fullSize = screen.width() >= 1920 && screen.height() >= 1080;
        // The screenshot and the checks of a stop's window; a stop whose window runs a modal loop of its
        // own calls it from inside that loop (inspectModal).
        const char* current = nullptr;
        m_inspect = [&](QWidget* window) {
            m_inspected = true;
            if (!only.isEmpty() && only != QLatin1String(current))
                return;
            const QString path = dir.filePath(QLatin1String(current) + QStringLiteral(".png"));
            // Zlib's fast level: a fifth of the saving's time for a tenth more bytes.
            QVERIFY2(window->grab().save(path, "PNG", 80), qPrintable(path));
            QStringList faults = ScreenChecks::offScreen(window);
            faults << ScreenChecks::cutTexts(window) << ScreenChecks::cutFields(window) << ScreenChecks::tightButtons(window)
                   << ScreenChecks::overlappingTexts(window) << ScreenChecks::crossingTexts(window)
                   << ScreenChecks::misalignedFields(window) << ScreenChecks::blankWebAreas(window);
            for (const ScreenChecks::Picture& p : ScreenChecks::pictures(window)) {
                if (p.flat)
                    faults << QStringLiteral("%1: %2 is one flat colour").arg(p.widget, p.name);
            }
            // Told at once, so that a later stop that does not open still leaves them in the output.
            for (const QString& f : faults) {
                const QString line = QStringLiteral("%1 %2: %3").arg(run, QLatin1String(current), f);
                const bool isKnown = std::any_of(known.cbegin(), known.cend(), [&line](const KnownFinding& k) { return k.pattern.match(line).hasMatch(); });
                qWarning().noquote() << (isKnown ? "known:" : "FOUND:") << line;
                if (!isKnown)
                    found << line;
            }
        };
        for (const Stop& stop : all) {
            if (stop.screens == FullSizeOnly && !fullSize)
                continue;
            current = stop.name;
            m_inspected = false;
            QWidget* shown = stop.open(*this);
            QVERIFY2(shown, stop.name);
            if (!m_inspected) {
                settle();
                QWidget* window = shown->window();
                QTRY_VERIFY(window->isVisible());
                m_inspect(window);
            }
            if (!only.isEmpty() && only == QLatin1String(stop.name))
                break;
        }
        m_inspect = nullptr;
        m_download.reset();
        leaveMeeting();
        for (TipsWidget* box : ShownToUser::openBoxes())
            box->close();
        m_main.reset();
        logOut();
        QCoreApplication::removeTranslator(&translator);
        ::translateLanguage = QStringLiteral("cn");
        dc()->languageCode = QStringLiteral("zh-CN");

        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("%1 findings not in known_findings.txt:\n").arg(found.size()) + found.join(QLatin1Char('\n'))));
    }

private:
    // A line of known_findings.txt: "<issue item> <finding>", the finding as the tour prints it after
    // "FOUND:" ("<language>@<screen> <stop>: <fault>"), '*' standing for any text.
    struct KnownFinding
    {
        QRegularExpression pattern;
    };
    static QList<KnownFinding> knownFindings()
    {
        QList<KnownFinding> known;
        QFile file(QStringLiteral(TESSALY_TEST_DIR "/known_findings.txt"));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return known;
        static const QRegularExpression line(QStringLiteral("^\\s*\\d+\\s+(.+)$"));
        for (const QString& text : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            const auto m = line.match(text);
            if (text.startsWith(QLatin1Char('#')) || !m.hasMatch())
                continue;
            QString glob = QRegularExpression::escape(m.captured(1).trimmed());
            glob.replace(QLatin1String("\\*"), QLatin1String(".*"));
            known << KnownFinding{QRegularExpression(QLatin1Char('^') + glob + QLatin1Char('$'), QRegularExpression::DotMatchesEverythingOption)};
        }
        return known;
    }
};

QTEST_MAIN(TstScreenTour)
#include "tst_screentour.moc"

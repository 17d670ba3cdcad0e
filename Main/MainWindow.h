#pragma once

#include "Main/NetworkDetection.h"
#include "Services/ShellServices.h"
#include "Tools/net/AnswerRoutes.h"
#include "Tools/widgets/MMainWindowBase.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>

class DialogPay;
class ExternalConfInfoWnd;
class HoleWidget;
class HttpRequrest;
class InvitaPerson;
class Loading;
class LogOnBaseWidget;
class NewGuideWidget;
class EndSessionWatcher;
struct LocalRecordRow;
class QSystemTrayIcon;
class QTimer;
class RoundShadowMenuFt;
class Tessaly;
class WidgetWideManager;

namespace Ui {
class MainWindow;
}

// The program's only top window: a stack with the login window (page 0) and the home page (page 1),
// the shared loading overlay, the pop-out panel manager, the first-run guides, the tray icon and the
// reactions to the meeting engine's events. It registers itself with DataCenter when it is built and is
// the program's shell services.
class MainWindow : public MMainWindowBase, public ShellServices
{
    Q_OBJECT
public:
    // `splash` is the start-up's splash window, kept until it closes and calls clearSplash. `processEnd`
    // ends the process once the log is written; an empty one is _exit(0).
    explicit MainWindow(QWidget* parent = nullptr, QWidget* splash = nullptr, std::function<void()> processEnd = {});
    ~MainWindow() override;

    // Pages and helpers for other areas
    // The start-up page: home for a stored login (after the passive check), else the login window.
    void showFirstPage();
    // Switches from the home page to the login page.
    void switchToLogin(bool reportUpdateFailures) override;
    // Switches from the login page to the home page; waits while the user drags the window.
    void switchToHome(bool openJoinPanel) override;
    // The visible join-by-number / quick-meeting panel of the home page, else this window.
    QWidget* visibleMeetJoinOrSelf() override;
    QWidget* visibleMeetFastOrSelf() override;
    void hideFloatWidgets() override;
    void hideFloatWidgetsAwayFromCursor() override;
    // Shows the loading overlay after `ms` unless stopLoading comes first.
    void startLoadingTimer(int ms) override;
    // Hides the loading overlay once a meeting runs.
    void stopLoading() override;
    void clearSplash();
    QWidget* shellWindow() override;
    void bringToFront() override;
    void refreshHome() override;
    void showFeatureGuide(bool fromMenu, bool modal);
    void showGuideStep(int step);
    void closeGuideOverlay();

    // Made on first use.
    Tessaly* homePage();
    WidgetWideManager* floatWidgets() const { return m_floatWidgets; }
    LogOnBaseWidget* loginWindow() const { return m_login; }
    Loading* loadingOverlay();
    HoleWidget* guideOverlay() const;
    NewGuideWidget* featureGuide() const;
    // True while the user drags or sizes the window.
    bool inMoveLoop() const { return m_inMoveLoop; }
    // Whether the clipboard may be read for meeting invitations.
    bool clipboardReadAllowed = false;

    // Server requests and web pages
    void requestUserSetting();
    void requestLoginInfo();
    void requestSysConfig(bool open);
    // Opens (true) or closes (false) the service-plan mall page.
    void openIotMall(bool open) override;
    void openOrderManage();

    // Meeting end, tray and closing
    // With true, the next close ends the program instead of hiding the window.
    void setQuitFlag(bool quit);
    bool quitFlag() const { return m_quitFlag; }
    void quitApp() override;
    void restartApp() override;
    void hideTrayIcon();
    // Closes the in-meeting invite window and its contact picker.
    void closeInviteWindow();
    void initTrayIcon();
    QSystemTrayIcon* trayIcon() const { return m_tray; }
    RoundShadowMenuFt* trayMenu() const;
    InvitaPerson* inviteWindow() const;
    ExternalConfInfoWnd* confInfoWindow();

signals:
    // The user's meeting settings from the service are stored.
    void settingsReady();

public slots:
    void applicationReceiveMessage(QString message);
    void switchLanguage(int index);
    void handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options);
    void slotSwitchScreen(int screen);
    void networkLoadingVisiable(QVariant value, bool visible);
    void onNetStausChanged(NetStatus status);
    void onShowExternalConfInfo(int x, int y);
    void notify_kickedOutSlot();
    void on_notify_invite();
    void on_leave_meeting(int reason);
    void on_joinHistory(QString meetingNumber, QString subject);
    void on_make_localRecord(QString confId, QString meetingNumber, QString path);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, long* result) override;

public:
    void setDpiFixedSize(int width, int height) override;

private:
    // How long the exit waits for the IM logout to reach the service.
    static constexpr int kExitImLogoutMs = 1000;
    bool m_exiting = false; // the close that ends the program is under way
    QPointer<NewGuideWidget> m_guide;
    WidgetWideManager* m_floatWidgets = nullptr;
    Tessaly* m_home = nullptr;
    QPointer<InvitaPerson> m_invite;
    Ui::MainWindow* ui = nullptr;
    LogOnBaseWidget* m_login = nullptr;
    HttpRequrest* m_request = nullptr;
    AnswerRoutes m_answers{QStringLiteral("MainWindow")};
    QPointer<HoleWidget> m_guideOverlay;
    QSystemTrayIcon* m_tray = nullptr;
    int m_dragScreen = -1;
    Loading* m_loading = nullptr;
    bool m_quitFlag = false;
    bool m_inMoveLoop = false;
    ExternalConfInfoWnd* m_confInfo = nullptr;
    QPointer<QWidget> m_splash;
    QTimer* m_switchRetryTimer = nullptr;
    QTimer* m_loadingTimer = nullptr;
    bool m_pendingOpenJoinPanel = false;
    bool m_fromOs = false;
    const std::function<void()> m_processEnd;
    bool m_firstShow = true;
    QPointer<DialogPay> m_mallPage;
    QPointer<DialogPay> m_orderPage;
    QString m_orderManageUrl;

    // Parts of the window made by the constructor: the pages, the session's and the engine's signals,
    // the timers, the watch on the desktop session's end. setupPages makes the login page, if missing.
    void setupPages();
    void connectSession();
    void setupTimers();
    void watchSessionEnd();

    // Pages, guides, screens
    void applyWindowFlags();
    // The home page becomes the current page (inserted at index 1 when missing).
    void showHomePage();
    // Resizes to the fixed size w × h around the window's centre.
    void resizeCentered(int width, int height);
    // Centres the frame on the primary screen's available area, lifted by the title bar.
    void centerWithTitleBar();
    void showFirstRunGuides();
    void scheduleOutsideMeetingStart();
    void placeGuideHole(int step);
    // The screen the window is on, remembered at a press; a release on another screen reports it.
    void rememberScreen();
    void reportScreenChange();
    // Whether two versions agree in their first three dot-separated parts; a version with fewer
    // parts is another version.
    static bool sameVersion(const QStringList& a, const QStringList& b);
    int m_guideShowSerial = 0; // a pending show of the overlay runs only if nothing closed it meanwhile

    // Meeting end, tray, closing
    QString leaveMessage(int reason);
    void saveLocalRecords(const QList<LocalRecordRow>& rows);
    void showInviteWindow();
    void releaseEngineWindows();
    void showTrayMenu();
    // The OS ends the session: end at once, without the shutdown steps.
    void endForSession(const QString& why);
    // Writes the log's queue, then ends with exit code 0 (the event loop is not left).
    void endProcess();

    QPointer<RoundShadowMenuFt> m_trayMenu;
    EndSessionWatcher* m_sessionWatcher = nullptr;

    // Server requests and web pages
    // The window's request object, created and connected on first use.
    HttpRequrest* ensureRequest();
    void declareAnswers();
    void onUserSettings(const QJsonObject& answer);
    // Asks for the uninstall page's address; sent by the constructor while none is stored.
    void requestUninstallUrl();
    void onUninstallUrl(const QByteArray& body);
    void onPassiveCheckFailed(int code);
    void onPassiveCheckAnswer(const QJsonObject& answer);
    // The passive check found no usable login: the session held in memory goes, the stored one stays,
    // and the login page comes up.
    void dropUncheckedLogin();
    void onSysConfig(const QJsonObject& answer);
    // True when the page is to be shown in the embedded dialog; false when it went to the browser or the
    // browser warning was shown instead.
    bool useEmbeddedPage(const QString& url);
    void openPage(QPointer<DialogPay>& page, const QString& url, const QString& title);
    // The uninstall page's address in the user's settings ("LaunchURL").
    static bool hasLaunchUrl();
    static bool writeLaunchUrl(const QString& url);
};

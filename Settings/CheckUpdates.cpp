/*
 * Asks the service for a newer client, decides whether the answer deserves a dialog, and carries
 * out the user's choice. The login check goes from checkApp() through offerFound() to offer(),
 * which filters out what need not be shown; the about page's check goes from requestCheckInit()
 * straight to showUpdate(), and check() feeds offer() an answer already at hand. The flags in
 * DataCenter tie this to other windows: updateRunning is set before the login request, and every
 * way that ends without a dialog or download has to clear it. The buttons act on the version,
 * address and checksum that showUpdate() stored last.
 */
#include "Settings/CheckUpdates.h"
#include "Services/ShellServices.h"
#include "ui_CheckUpdates.h"

#include "ConfigFile.h"
#include "DataCenter.h"
#include "Main/MainWindow.h"
#include "QsLog/Logger.h"
#include "Settings/DownloadNewVersion.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/RequestOptions.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/net/ServicePaths.h"
#include "Tools/report/LogRedactor.h"
#include "Tools/util/AppResources.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/WindowPlacement.h"
#include "translation/translateText.h"
#include "Tools/list/ScrollBarStyle.h"

#include <QCloseEvent>
#include <QPointer>
#include <QIcon>
#include <QScrollBar>
#include <QTimer>

namespace {
// The tag sent with a request comes back with its answer and selects the route: this one passes
// the ignore rules, the next one skips them.
const QString kCheckTag = QStringLiteral("CHECK_UPDATE");
const QString kCheckInitTag = QStringLiteral("CHECK_UPDATE_INIT");
const QString kIgnoredKey = QStringLiteral("General/ignore_option_upadteapp");
constexpr int kCheckUpdatesWidth = 400;
constexpr int kHeightWithNotes = 422;
constexpr int kHeightWithoutNotes = 290;

// The pointer empties itself when the main window deletes the dialog, so instance() then builds a
// new one instead of returning a dangling pointer.
QPointer<CheckUpdates>& dialog()
{
    static QPointer<CheckUpdates> instance;
    return instance;
}

QJsonObject updateBody()
{
    return {{QStringLiteral("platform"), QStringLiteral("PC_WIN")},
            {QStringLiteral("version"), DataCenter::instance()->serverInfo.clientVersion}};
}
} // namespace

CheckUpdates* CheckUpdates::instance()
{
    if (!dialog())
        dialog() = new CheckUpdates(DataCenter::instance()->mainWindow.data()); // owned by the main window, if any
    return dialog();
}

// Sends no request and leaves updateRunning alone when nothing is shown; a caller that set the
// flag must clear it itself.
void CheckUpdates::check(const QJsonObject& answer, bool quiet) { offer(UpdateOffer(answer), quiet); }

void CheckUpdates::checkNow(bool showNetErrors) { instance()->requestCheckInit(showNetErrors); }

// The tests run from the least to the most pressing kind. Quiet and the ignore rules are applied
// to optional offers alone, so a forced one passes them and is shown.
bool CheckUpdates::offer(const UpdateOffer& offer, bool quiet)
{
    if (offer.kind() == UpdateOffer::Malformed) {
        APP_LOG(LOG_ERROR, QStringLiteral("update answer without a whole-number appCode, nothing shown"));
        return false;
    }
    APP_LOG(LOG_DEBUG, QStringLiteral("update appCode: %1").arg(offer.appCode()));
    if (offer.kind() == UpdateOffer::UpToDate)
        return false;
    if (offer.kind() == UpdateOffer::Optional) {
        // This flag drops optional offers of any version, while the stored text below drops just
        // the one it names. With "1.2.0" stored and the flag unset, 1.2.0 stays hidden but 1.2.1
        // is offered.
        if (DataCenter::instance()->serverInfo.optionalUpdateIgnored)
            return false;
        // Nothing stored ignores nothing, also an offer without a version text.
        const QString ignored = ConfigFile::instance()->value(kIgnoredKey);
        if (!ignored.isEmpty() && ignored == offer.version())
            return false;
        if (quiet)
            return false;
    }
    CheckUpdates* shown = instance();
    // Packed back into an answer because showUpdate() also serves the about page's route, which
    // hands it the service's JSON directly. The keys must stay those that UpdateOffer reads.
    shown->showUpdate(QJsonObject{{QStringLiteral("version"), offer.version()},
                                  {QStringLiteral("versionDescription"), offer.notes()},
                                  {QStringLiteral("url"), offer.url()},
                                  {QStringLiteral("appCode"), offer.appCode()},
                                  {QStringLiteral("md5"), offer.md5()}});
    return true;
}

// A check of the login screen that shows nothing is over: the next one may ask again. A download under
// way keeps the flag until its window closes.
void CheckUpdates::endCheckWithoutDialog()
{
    DataCenter* center = DataCenter::instance();
    if (!center->downloadWindow)
        center->updateRunning = false;
}

CheckUpdates::CheckUpdates(QWidget* parent)
    : MDialogBase(parent)
    , ui(new Ui::CheckUpdatesClass)
{
    initAppResources();
    ui->setupUi(this);
    m_request = new HttpRequrest(this);
    // Answers and failures arrive in the same slot; the routes below tell them apart by tag and
    // outcome.
    connect(m_request, &HttpRequrest::response, this, &CheckUpdates::handleHttpResponse);
    connect(m_request, &HttpRequrest::requestFail, this, &CheckUpdates::handleHttpResponse);
    // Both outcomes must end the check: the failure handler does it here, offerFound() does it
    // when no dialog opens. A path that forgot it would leave updateRunning set, and checkApp()
    // would refuse later checks.
    m_answers.on(kCheckTag, this, &CheckUpdates::offerFound).shows(AnswerRoutes::Nothing).onFailure([](const HttpAnswer&) {
        APP_LOG(LOG_DEBUG, QStringLiteral("检查更新失败"));
        endCheckWithoutDialog();
    });
    // The user asked: no ignore rule, no quiet rule; a failure is told over the main window.
    m_answers.on(kCheckInitTag, [this](const HttpAnswer& answer) { showUpdate(answer.json()); })
        .logsFailure()
        .shows(AnswerRoutes::Box)
        .onFailure([](const HttpAnswer&) { endCheckWithoutDialog(); });
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // Framed by itself, but the task bar lists it: named and marked as the program's.
    setWindowTitle(translateText(QStringLiteral("检查更新")));
    setWindowIcon(QIcon(QStringLiteral(":/res/logo/128.png")));
    setMovable(true, 0);
    setAttribute(Qt::WA_TranslucentBackground);
    ui->textEdit->setEnabled(false);
    ScrollBarStyle::apply(ui->textEdit);
    trackDpiChanges();
    ui->pushButton_overlook->setText(translateText(QStringLiteral("忽略该版本")));
    ui->pushButton_update->setText(translateText(QStringLiteral("更新")));
    ui->pushButton_exit->setText(translateText(QStringLiteral("退出")));
}

CheckUpdates::~CheckUpdates() { delete ui; }

// checkApp() asks for its own failures because it has set updateRunning and must clear it again.
// requestCheckInit() does not set that flag and leaves failures to the usual handling.
QVariantMap* CheckUpdates::checkOptions(bool showNetErrors, bool checkOwnFailures) const
{
    RequestOptions options;
    if (!showNetErrors)
        options.noFailureToast();
    // Every failure of the login screen's check comes back here, so that the check can end.
    if (checkOwnFailures)
        options.failuresToOwner();
    return options.release();
}

void CheckUpdates::checkApp(bool showNetErrors)
{
    APP_LOG(LOG_DEBUG, QStringLiteral("checkApp call"));
    DataCenter* center = DataCenter::instance();
    if (center->updateRunning) {
        APP_LOG(LOG_DEBUG, QStringLiteral("检测到正处于其它更新过程中，程序返回"));
        return;
    }
    // Set before the request goes out, so that a second call while the answer is pending returns
    // above instead of asking twice.
    center->updateRunning = true;
    m_request->post(ServiceAddress::api(ServicePaths::clientUpdate), updateBody(), kCheckTag, true,
                    checkOptions(showNetErrors, true));
}

// Neither looks at updateRunning nor sets it, so the user's own request goes out even while
// another check is pending.
void CheckUpdates::requestCheckInit(bool showNetErrors)
{
    m_request->post(ServiceAddress::api(ServicePaths::clientUpdate), updateBody(), kCheckInitTag,
                    checkOptions(showNetErrors, false));
}

void CheckUpdates::showUpdate(const QJsonObject& answer)
{
    const UpdateOffer offer(answer);
    // A malformed answer returns before any member changes, so a dialog already open keeps its
    // text and its buttons still act on the offer it shows.
    if (offer.kind() == UpdateOffer::Malformed) {
        APP_LOG(LOG_ERROR, QStringLiteral("update answer without a whole-number appCode, nothing shown"));
        return;
    }
    DataCenter* center = DataCenter::instance();
    m_version = offer.version();
    m_url = offer.url();
    m_appCode = offer.appCode();
    m_md5 = offer.md5();
    APP_LOG(LOG_DEBUG, QStringLiteral("______服务端MD5： %1 appCode:%2").arg(m_md5).arg(m_appCode));
    center->serverInfo.updateAvailable = offer.kind() != UpdateOffer::UpToDate;

    // The version and the notes come from the service: shown as plain text.
    const bool withNotes = center->serverInfo.updateAvailable && !offer.notes().isEmpty();
    ui->textEdit->setPlainText(withNotes ? offer.notes() : QString());
    ui->textEdit->setVisible(withNotes);
    // The one dialog is reused for successive answers, so each case sets the button text and the
    // visibility of both other buttons itself. Leaving one out would carry it over from the answer
    // before.
    switch (offer.kind()) {
    case UpdateOffer::UpToDate:
        ui->label_version->setText(translateText(QStringLiteral("当前版本 V")) + center->serverInfo.clientVersion
                                   + translateText(QStringLiteral(" 已是最新版本")));
        ui->pushButton_update->setText(translateText(QStringLiteral("确定")));
        ui->pushButton_overlook->hide();
        ui->pushButton_exit->hide();
        break;
    case UpdateOffer::Optional:
        ui->label_version->setText(translateText(QStringLiteral("发现新版本 V")) + m_version);
        ui->pushButton_update->setText(translateText(QStringLiteral("更新")));
        ui->pushButton_overlook->show();
        ui->pushButton_exit->hide();
        break;
    // Malformed answers returned above, so this is the forced offer: no ignore button, but a way
    // to quit. forcedUpdate stays set until closeEvent(), since hiding the dialog does not send a
    // close event.
    default:
        center->forcedUpdate = true;
        ui->label_version->setText(translateText(QStringLiteral("发现新版本 V")) + m_version);
        ui->pushButton_update->setText(translateText(QStringLiteral("更新")));
        ui->pushButton_overlook->hide();
        ui->pushButton_exit->show();
        break;
    }
    // The height follows the notes, 422 with them and 290 without, and is set before centre() so
    // that the position is worked out from this answer's size.
    setDpiFixedSize(kCheckUpdatesWidth, withNotes ? kHeightWithNotes : kHeightWithoutNotes);
    WindowPlacement::bringUp(this);
    centre();
}

// Over the main window (the about page's check opens it over the home page, the start-up check over the
// login window), kept inside that window's screen.
void CheckUpdates::centre() { WindowPlacement::centreShown(this, DataCenter::instance()->mainWindow.data()); }

void CheckUpdates::closeEvent(QCloseEvent* event)
{
    DataCenter::instance()->forcedUpdate = false;
    // Closed by the window system without a choice: no check is under way any more.
    endCheckWithoutDialog();
    event->accept();
}

// Escape leaves the choice open.
void CheckUpdates::reject() {}

void CheckUpdates::on_pushButton_overlook_clicked()
{
    // One version is remembered, and ignoring another replaces it. An empty version text is stored
    // as well but ignores nothing, because offer() skips an empty value.
    ConfigFile::instance()->setValue(kIgnoredKey, m_version);
    DataCenter::instance()->serverInfo.optionalUpdateIgnored = true;
    close();
    endCheckWithoutDialog();
}

void CheckUpdates::on_pushButton_update_clicked()
{
    DataCenter* center = DataCenter::instance();
    // With this code there is nothing to install: the button merely confirms, and the check ends
    // without touching the windows or the tray icon.
    if (m_appCode == 2) {
        hide();
        endCheckWithoutDialog();
        return;
    }
    // Hidden, not closed: a forced offer stays in force while the package comes.
    hide();
    Utils::hideTopLevelWindows();
    if (center->mainWindow)
        center->mainWindow->hideTrayIcon();
    // The address is redacted before it is written to the log.
    APP_LOG(LOG_DEBUG, QStringLiteral("跳转更新链接URL：") + LogRedactor::redactUrl(m_url));
    center->updateRunning = true; // until the download window closes
    // A download window that already exists is brought back with the download it has; the address
    // stored here is not passed to it, so no second download starts.
    if (center->downloadWindow) {
        center->downloadWindow->show();
        return;
    }
    auto* window = new DownloadNewVersion(); // deletes itself when closed; closing it ends the program
    // Recorded before the download starts, so that endCheckWithoutDialog() leaves updateRunning
    // set from here on.
    center->downloadWindow = window;
    window->startDownload(m_url, m_version, m_md5);
    window->show();
    Utils::centerWidget(center->mainWindow.data(), window, 0, 0, true);
}

void CheckUpdates::on_pushButton_exit_clicked()
{
    // Without a current shell service the click does nothing and the dialog stays open.
    if (ShellServices* shell = ShellServices::current())
        shell->quitApp();
}

void CheckUpdates::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options)
{
    m_answers.dispatch(code, body, tag, options);
}

void CheckUpdates::offerFound(const HttpAnswer& answer)
{
    APP_LOG(LOG_DEBUG, QStringLiteral("检查更新接口成功，进一步确定版本"));
    // Not quiet, so optional offers may show. Once the dialog is up, updateRunning stays set until
    // the user closes it or chooses; a malformed, up-to-date or ignored answer clears it here.
    if (!offer(UpdateOffer(answer.json()), false))
        endCheckWithoutDialog();
}

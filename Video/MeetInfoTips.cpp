/*
 * Turns copied text into an offer to join a meeting. A clipboard change, or a poll tick once a
 * user is logged in, leads to setMeetInfoText, which parses the text into m_invitation and posts
 * its number; the answer returns through handleHttpResponse and m_answers to onBrief or
 * onBriefFailed. waitForHttp holds back further texts while a request is out, and m_briefs ties an
 * answer to the text it was asked for. The card shows what the service answered but joining uses
 * m_invitation, so the two must stay in step.
 */
#include "Video/MeetInfoTips.h"
#include "ui_MeetInfoTips.h"

#include "ConfigFile.h"
#include "DataCenter.h"
#include "Main/MainWindow.h"
#include "QsLog/CDateTime.h"
#include "QsLog/Logger.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/RequestOptions.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/net/ServicePaths.h"
#include "Tools/util/AppResources.h"
#include "Tools/util/Utils.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QIcon>
#include <QJsonObject>
#include <QLayout>
#include <QWindow>

namespace {
const char* const kBoardKey = "General/board_text";
const QString kMeetInfoTipsTagBrief = QStringLiteral("DETAIL");
} // namespace

MeetInfoTips::MeetInfoTips(QWidget* parent)
    : MDialogBase(parent)
    , ui(std::make_unique<Ui::MeetInfoTips>())
    , m_briefs(QStringLiteral("_brief_seq_"))
{
    initAppResources();
    ui->setupUi(this);
    setWindowIcon(QIcon(QStringLiteral(":/res/logo/128.png")));
    setWindowTitle(tr("Tessaly"));
    ui->label_topic->setWordWrap(true);
    ui->label_topic->setAlignLeft(true);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    layout()->setContentsMargins(11, 11, 11, 11);
    setDarkShadow();
    setMovable(true, 0);
    setAttribute(Qt::WA_TranslucentBackground);

    m_request = new HttpRequrest(this);
    connect(m_request, &HttpRequrest::response, this, &MeetInfoTips::handleHttpResponse);
    connect(m_request, &HttpRequrest::requestFail, this, &MeetInfoTips::handleHttpResponse);
    // The request's failures reach this prompt only, which tells nobody of them.
    m_answers.on(kMeetInfoTipsTagBrief, this, &MeetInfoTips::onBrief)
        .currentWhen([this](const QVariantMap& options) {
            if (m_briefs.isCurrent(options))
                return true;
            // Another text was offered after this request went out (its wait had timed out).
            APP_LOG(LOG_INFO, QStringLiteral("MeetInfoTips: brief answer of an earlier text dropped"));
            // A dropped answer never reaches endBriefWait, so the wait and timeout of a newer
            // request run on undisturbed.
            return false;
        })
        .shows(AnswerRoutes::Nothing)
        .onFailure([this](const HttpAnswer& answer) { onBriefFailed(answer); });

    m_checkOnce = true;
    m_clipboard = QGuiApplication::clipboard();
    if (m_clipboard)
        connect(m_clipboard, &QClipboard::dataChanged, this, &MeetInfoTips::onClipboardChanged);

    m_pollTimer = new QTimer(this);
    m_pollTimer->setObjectName(QStringLiteral("pollTimer"));
    m_pollTimer->setInterval(1000);
    connect(m_pollTimer, &QTimer::timeout, this, &MeetInfoTips::checkClipboardOnce);
    m_pollTimer->start();
    m_briefTimeout = new QTimer(this);
    m_briefTimeout->setObjectName(QStringLiteral("briefTimeout"));
    m_briefTimeout->setInterval(10000);
    m_briefTimeout->setSingleShot(true);
    connect(m_briefTimeout, &QTimer::timeout, this, &MeetInfoTips::onBriefTimeout);

    adjustSize();
    trackDpiChanges();
    connect(DataCenter::instance(), &DataCenter::logoutClosePopWindow, this, &QWidget::hide);
}

MeetInfoTips::~MeetInfoTips() = default;

InvitationFields MeetInfoTips::parseInvitationText(const QString& text)
{
    int lines = 0;
    InvitationFields fields = InvitationFields::fromText(text, DataCenter::instance()->serverInfo.serverBaseUrl, &lines);
    APP_LOG(LOG_INFO, QStringLiteral("str List: %1").arg(lines));
    return fields;
}

void MeetInfoTips::onClipboardChanged()
{
    APP_LOG(LOG_INFO, QStringLiteral("Clipboard notify coming!"));
    if (!m_clipboard)
        return;
    const QString text = m_clipboard->text();
    if (text.trimmed().isEmpty())
        return;
    // Copies made inside the client never raise the prompt.
    if (QApplication::activeWindow())
        return;
    DataCenter* dc = DataCenter::instance();
    // The copied text is not kept. The copy only marks a look as owed, and the poll reads whatever
    // the clipboard holds once a user is logged in.
    if (dc->loginStatus() != 1) {
        m_checkOnce = true;
        startPoll();
        return;
    }
    // A card on screen keeps its invitation. Offering another text now would replace m_invitation
    // beneath it, and the join button would then use a number the card does not show.
    if (isVisible())
        return;
    if (!dc->mainWindow || !dc->mainWindow->clipboardReadAllowed) {
        APP_LOG(LOG_INFO, QStringLiteral("Clipboard no privilege!"));
        return;
    }
    if (dc->isInMeeting() || !dc->clipboardWatch || dc->forcedUpdate)
        return;
    setMeetInfoText(text);
}

void MeetInfoTips::checkClipboardOnce()
{
    DataCenter* dc = DataCenter::instance();
    // Repeated on each tick because a widget has no window handle until its native window exists,
    // so an earlier tick may have had nothing to follow.
    watchMainWindowCover();
    // A covered window needs no wake-up a second; uncovering it starts the poll again.
    if (m_mainCover.isCovered()) {
        m_pollTimer->stop();
        return;
    }
    // Once the look has been taken the poll rests: only a copy made while nobody is logged in asks for it
    // again (onClipboardChanged), and an idle program then wakes for nothing else.
    if (!m_checkOnce) {
        m_pollTimer->stop();
        return;
    }
    // Returning here leaves both m_checkOnce and the timer alone, so the look is tried again a
    // second later until every condition holds. Past this point it counts as taken, even if
    // setMeetInfoText turns the text down.
    if (!dc->clipboardWatch || dc->forcedUpdate || !dc->mainWindow || !dc->mainWindow->isVisible()
        || dc->loginStatus() != 1)
        return;
    setMeetInfoText(m_clipboard ? m_clipboard->text() : QString());
    m_checkOnce = false;
    m_pollTimer->stop();
}

void MeetInfoTips::startPoll()
{
    // Serves both a copy made while logged out and the uncovering of the main window. If the look
    // is owed but the window is covered, nothing starts here; the callback of m_mainCover calls
    // again on uncovering.
    if (m_checkOnce && !m_mainCover.isCovered())
        m_pollTimer->start();
}

void MeetInfoTips::watchMainWindowCover()
{
    QWidget* main = DataCenter::instance()->mainWindow.data();
    m_mainCover.follow(main ? main->windowHandle() : nullptr);
}

void MeetInfoTips::setMeetInfoText(const QString& text)
{
    // The copied text itself never goes into the log: it may carry a password.
    APP_LOG(LOG_INFO, QStringLiteral("MeetInfoTips::setMeetInfoText"));
    if (waitForHttp) {
        APP_LOG(LOG_INFO, QStringLiteral("正在等待http接口返回"));
        return;
    }
    ConfigFile* config = ConfigFile::instance();
    // A switch that was never stored counts as on, and is written down as such.
    if (config->value(QLatin1String(kBoardKey)).isEmpty())
        config->setValue(QLatin1String(kBoardKey), QStringLiteral("true"));
    if (!config->boolValue(QLatin1String(kBoardKey))) {
        APP_LOG(LOG_INFO, QStringLiteral("未开启剪贴板开关"));
        return;
    }

    m_invitation = parseInvitationText(text);
    // Comes before the early returns because m_invitation has already been replaced. Say text A's
    // request timed out and text B, without a number, is copied: A's late answer must not open a
    // card, since A's fields are gone.
    m_briefs.invalidate();
    if (m_invitation.seminar) {
        m_invitation = InvitationFields();
        APP_LOG(LOG_INFO, QStringLiteral("存在研讨会标识"));
        return;
    }
    if (!m_invitation.meetingNumber) {
        APP_LOG(LOG_INFO, QStringLiteral("不包含会议号"));
        return;
    }
    if (m_invitation.meetingNumber->trimmed().isEmpty()) {
        APP_LOG(LOG_INFO, QStringLiteral("会议号为空"));
        return;
    }

    const QJsonObject body{{QStringLiteral("conferenceId"), *m_invitation.meetingNumber},
                           {QStringLiteral("password"), m_invitation.joinSecret().value_or(QString())}};
    QVariantMap* options = RequestOptions().failuresToOwner().stamp(m_briefs).release();
    // The flag and the timeout are set before the post, so an answer or failure delivered during
    // that call would still find a wait to end.
    waitForHttp = true;
    m_briefTimeout->start();
    APP_LOG(LOG_INFO, QStringLiteral("set waitForHttp to true!"));
    m_request->post(ServiceAddress::api(ServicePaths::meetingBrief), body,
                    kMeetInfoTipsTagBrief, true, options, nullptr);
}

void MeetInfoTips::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options)
{
    m_answers.dispatch(code, body, tag, options);
}

// Stops the timeout only. The callers clear waitForHttp themselves, as their last step.
void MeetInfoTips::endBriefWait()
{
    m_briefTimeout->stop();
    APP_LOG(LOG_INFO, QStringLiteral("reset waitForHttp to false!"));
}

void MeetInfoTips::onBriefFailed(const HttpAnswer& answer)
{
    endBriefWait();
    APP_LOG(LOG_ERROR, answer.msg());
    m_invitation = InvitationFields();
    waitForHttp = false;
}

void MeetInfoTips::onBrief(const HttpAnswer& answer)
{
    endBriefWait();
    if (answer.raw().isEmpty()) {
        APP_LOG(LOG_INFO, QStringLiteral("Server return data is null!"));
        m_invitation = InvitationFields();
        waitForHttp = false;
        return;
    }
    // waitForHttp is still set while the card is filled and shown, unless the timeout has already
    // cleared it, so a text offered in between is ignored and cannot replace the invitation being
    // displayed.
    showCard(answer.json());
    waitForHttp = false;
}

void MeetInfoTips::showCard(const QJsonObject& answer)
{
    m_isCreator = answer.value(QStringLiteral("isCreator")).toBool();
    ui->label_topic->setTextFitted(answer.value(QStringLiteral("subject")).toString(), 180);
    ui->label_topic->adjustSize();
    ui->label_num->setText(answer.value(QStringLiteral("conferenceId")).toString());
    ui->label_time->setText(timeText(answer.value(QStringLiteral("startTime")).toString()));

    ui->widget->layout()->invalidate();
    // The size fixed for the previous card must not hold this one's (a topic may now take two lines).
    setMinimumSize(380, 0);
    setMaximumSize(1000, QWIDGETSIZE_MAX);
    // Has to follow the new bounds: the width may now settle between 380 and 1000 and the height
    // is free, so the card takes the size its new texts need.
    adjustSize();
    setDpiFixedSize(0, 0);
    show();
    Utils::centerWidget(nullptr, this, 0, 0, false);
}

QString MeetInfoTips::timeText(const QString& startTime) const
{
    if (startTime.isEmpty())
        return QString();
    // The whole string must match: "2024-03-05 14:30" parses, while "2024-03-05 14:30:00" does not
    // and is shown unchanged.
    const QDateTime start = QDateTime::fromString(startTime, QStringLiteral("yyyy-MM-dd hh:mm"));
    // A time in another form is shown as the service wrote it rather than as "Invalid DateTime".
    if (!start.isValid())
        return startTime;
    const CDateTime t(start);
    if (DataCenter::instance()->isEnglish())
        return t.toString(QStringLiteral("MM.dd hh:mm"));
    // "2024-03-05 14:30" gives "03月05日 14:30" here and "03.05 14:30" in the English branch. The
    // numbered places let a translation reorder the parts.
    return tr("%1月%2日 %3").arg(t.toString(QStringLiteral("MM")), t.toString(QStringLiteral("dd")),
                                 t.toString(QStringLiteral("hh:mm")));
}

void MeetInfoTips::on_pushButton_join_clicked()
{
    APP_LOG(LOG_INFO, QStringLiteral("MeetInfoTips 点击复制弹窗 加入会议"));
    DataCenter* dc = DataCenter::instance();
    dc->outsideMeetingId = m_invitation.meetingNumber.value_or(QStringLiteral(""));
    // An empty random value would drop the password the text carried; the password goes then.
    if (m_invitation.usesRandom())
        dc->outsideMeetingRandom = *m_invitation.random;
    else if (m_invitation.password)
        dc->outsideMeetingPassword = *m_invitation.password;
    // The call-up fields are filled and the invitation is emptied before the signal, because
    // directly connected slots run inside the emit and may read those fields at once.
    m_invitation = InvitationFields();
    emit dc->outsideMeetingStart(m_isCreator);
    hide();
}

void MeetInfoTips::on_pushButton_no_clicked()
{
    APP_LOG(LOG_INFO, QStringLiteral("MeetInfoTips 点击复制弹窗 暂不加入"));
    m_invitation = InvitationFields();
    hide();
}

void MeetInfoTips::on_pushButton_clicked() { hide(); }

// Leaves m_invitation and the stamp of the request as they are. That is what lets a late answer
// still open its card, provided no other text has been parsed since.
void MeetInfoTips::onBriefTimeout()
{
    m_briefTimeout->stop();
    waitForHttp = false;
}

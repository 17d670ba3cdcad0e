/*
 * Shows the details of one meeting and offers joining, copying its number, inviting and listing
 * participants. setData() stores the reply and its meeting id and fills the panel; the buttons
 * then work from that stored reply. When the engine reports its meeting list, the panel either
 * closes or calls refreshDetail(), whose answer travels through handleHttpResponse() and the route
 * table to onDetail() and back into setData(). Since that answer comes later, the stored id
 * decides whether it still belongs to the panel.
 */
#include "Meet/DetailBegain.h"
#include "ui_DetailBegain.h"

#include "ConfigFile.h"
#include "DataCenter.h"
#include "Meet/DetailDataSource.h"
#include "Meet/DetailUrl.h"
#include "Meet/JoinButtonGate.h"
#include "Meet/QParticipantsDialog.h"
#include "platform/bridge/EngineSignals.h"
#include "QsLog/Logger.h"
#include "QsLog/qvmSDKLog.h"
#include "Services/JoinMeetingDlgHandler.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/net/ServicePaths.h"
#include "Tools/util/AppResources.h"
#include "Tools/util/TimeZone.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/DialogHost.h"
#include "Tools/widgets/WindowPlacement.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonObject>
#include <QKeyEvent>

namespace {
const QString kDetailPath = ServicePaths::meetingDetail;
const QString kTagDetail = QStringLiteral("DETAIL");
// %1 is the text colour and %2 the background; fillState() supplies both in that order.
const QString kBadgeStyle = QStringLiteral(
    "QPushButton{padding-left:3px;text-align: right;padding-right:8px;color: %1;border: none;background-color: %2;"
    "font-size: 12px;font-weight: 500;line-height: 17px;border-radius: 12px;}");
constexpr int kNamesShown = 3;
constexpr int kNamesWidth = 150;
constexpr int kNamesWidthEnglish = 140;
} // namespace

DetailBegain::DetailBegain(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::DetailBegainClass>())
{
    initAppResources();
    ui->setupUi(this);
    setObjectName(QStringLiteral("DetailBegain"));
    // A QWidget subclass without its own paintEvent() needs this for its style sheet background to
    // be drawn.
    setAttribute(Qt::WA_StyledBackground, true);
    Utils::setFramelessShadow(this, 40, -1, 14, QColor(198, 213, 238, 127));

    ui->meet_status->setImage(QStringLiteral(":/res/main/meet/meet_plan/detail_start.png"));
    ui->meet_status->setImageSize(16, 16)->setImageLeftVCentered(5);
    ui->pushButtonMore->setImage(QStringLiteral(":/res/main/meet/arrow.png"));
    ui->pushButtonMore->setImageSize(6, 10)->setImageLeftVCentered(36);

    ui->shareCode->setMasked(true);
    ui->shareBtn->setChecked(true);

    m_request = new HttpRequrest(this);
    // Successes and failures share one slot, because the route table sorts them by tag and code.
    connect(m_request, &HttpRequrest::response, this, &DetailBegain::handleHttpResponse);
    connect(m_request, &HttpRequrest::requestFail, this, &DetailBegain::handleHttpResponse);
    m_answers.on(kTagDetail, this, &DetailBegain::onDetail).logsFailure(LOG_DEBUG).shows(AnswerRoutes::Box, nullptr, tr("确认"));
    ui->label_sort->setMinimumWidth(DataCenter::instance()->isEnglish() ? 50 : 32);

    // The join button follows the meeting state as every join button does; its lock never turns it on
    // in a meeting.
    m_joinGate = new JoinButtonGate(ui->just_join);

    // The engine reports its list on its own thread; the reaction runs here.
    connect(EngineSignals::instance(), &EngineSignals::notify_meetListFlush, this, &DetailBegain::onMeetListChanged);
    raise();
}

DetailBegain::~DetailBegain() = default;

DetailUrl* DetailBegain::invitePanel() const { return m_invitePanel; }

// A null reply leaves the panel as it was. Otherwise this also shows and raises the panel, so
// callers must first make sure that it is wanted.
void DetailBegain::setData(QSharedPointer<MeetingDetailReply> reply)
{
    if (!reply)
        return;
    m_reply = reply;
    const MeetingDetailRecord& m = reply->meeting;
    // The conference id is kept rather than the displayed number, because refreshing and matching
    // against the engine's list go by it.
    m_shownMeetingId = m.conferenceId;

    // Service texts are plain text, their tool tips too; cut in the font the labels' style gives them.
    ensurePolished();
    ui->creator->setText(Utils::elideTextForWidget(ui->creator, m.creatorName, kCreatorWidth));
    ui->creator->setToolTip(Utils::plainToolTip(m.creatorName));
    ui->meet_title->setText(Utils::elideTextForWidget(ui->meet_title, m.subject, kSubjectWidth));
    ui->meet_title->setToolTip(Utils::plainToolTip(m.subject));

    // Masked again at each fill, so a code revealed for one meeting is not left readable for the
    // next. A refresh of the same meeting hides it too.
    ui->shareCode->setMasked(true);
    ui->shareBtn->setChecked(true);
    ui->shareCode->setText(m.chairPassword);
    ui->widget_12->setVisible(m.isCreator);

    ui->meet_number->setText(Utils::formatMeetingNumber(displayNumber()));
    ui->meet_passwd->setText(m.generalPassword().isEmpty() ? tr("无") : m.generalPassword());

    // The start is a wall clock of the meeting's own zone: labelled with that zone.
    const QString zone = m.timeZoneID.isEmpty() ? QStringLiteral("56") : m.timeZoneID;
    // The time is not converted, only labelled; a meeting without a zone gets the label of zone
    // "56".
    ui->meet_startTime->setText(m.startTime + QLatin1Char(' ') + TimeZone::gmtText(zone));

    ui->pushButton_shared->show();
    ui->label_sort->setVisible(m.webinar);
    fillState(m);
    fillNames();
    m_joinGate->refresh();
    show();
    raise();
    // The agenda's width is known once the panel is laid out at its place.
    fillAgenda(m);
}

void DetailBegain::fillState(const MeetingDetailRecord& m)
{
    // Any state other than "Created" is shown as waiting to start.
    const bool running = m.conferenceState == QLatin1String("Created");
    ui->meet_status->setImage(running ? QStringLiteral(":/res/main/meet/meet_plan/detail_progress.png")
                                      : QStringLiteral(":/res/main/meet/meet_plan/detail_start.png"));
    ui->meet_status->setText(running ? tr("      进行中") : tr("      待开始"));
    ui->meet_status->setStyleSheet(running ? kBadgeStyle.arg(QStringLiteral("#0894F7"), QStringLiteral("rgba(8, 148, 247, 0.2)"))
                                           : kBadgeStyle.arg(QStringLiteral("rgba(142, 194, 32, 1)"),
                                                             QStringLiteral("rgba(142, 194, 32, 0.2)")));
    ui->just_join->show();
}

void DetailBegain::fillAgenda(const MeetingDetailRecord& m)
{
    // Visibility changes first and the layout is activated next, so that the label's width read
    // below is the final one and not that of the previous meeting.
    ui->widget_7->setVisible(!m.meetingContent.isEmpty());
    if (layout())
        layout()->activate();
    const QString full = m.meetingContent;
    // The label's width is in logical pixels already, as the font metrics are.
    const QString shown = Utils::elideTextForWidget(ui->meetingContent, full.trimmed(), qMax(1, ui->meetingContent->width()));
    ui->meetingContent->setText(shown);
    // The comparison is with the untrimmed text, so an agenda that only lost surrounding blanks
    // gets a tool tip as well.
    ui->meetingContent->setToolTip(shown != full ? Utils::plainToolTip(full) : QString());
}

// Joins at most three names and adds the head count when the list holds more. With names A, B and
// C and a count of 20 the Chinese text reads "A、B、C等20人".
void DetailBegain::fillNames()
{
    const bool english = ConfigFile::instance()->value(QStringLiteral("CN")) == QLatin1String("US");
    const QList<ParticipantInfoRecord>& people = m_reply->participantInfos;
    QStringList names;
    for (int i = 0; i < people.size() && i < kNamesShown; ++i)
        names << people.at(i).name;
    const QString joined = names.join(english ? QStringLiteral(", ") : QStringLiteral("、"));
    // The tool tip holds the same names uncut, not the whole participant list.
    ui->labelNames->setToolTip(joined.isEmpty() ? QString() : Utils::plainToolTip(joined));
    QString shown = Utils::elideTextForWidget(ui->labelNames, joined, english ? kNamesWidthEnglish : kNamesWidth);
    // The list's size decides whether the suffix appears, but its number is the service's count,
    // as the list may hold only part of the participants. The suffix is added after the cut, so a
    // long name cannot push it out. A lone %2 works because arg() replaces the lowest marker
    // present; a translation must keep exactly one.
    if (people.size() > kNamesShown)
        shown += tr("等%2人").arg(m_reply->meeting.participantCount);
    ui->labelNames->setText(shown);
}

QString DetailBegain::displayNumber() const
{
    if (!m_reply)
        return QString();
    const MeetingDetailRecord& m = m_reply->meeting;
    // A meeting with vmrFlag 1 shows its vmrConferenceId, while joining and refreshing still use
    // conferenceId.
    return m.vmrFlag == 1 ? m.vmrConferenceId : m.conferenceId;
}

// Asks again for the meeting on display. The tag leads the answer to onDetail(), by which time the
// panel may be closed or filled with another meeting.
void DetailBegain::refreshDetail()
{
    const QJsonObject body{{QStringLiteral("page"), 1}, {QStringLiteral("pageSize"), 5},
                           {QStringLiteral("conferenceId"), m_shownMeetingId}};
    m_request->post(ServiceAddress::api(kDetailPath), body, kTagDetail);
}

void DetailBegain::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options)
{
    m_answers.dispatch(code, body, tag, options);
}

void DetailBegain::onDetail(const HttpAnswer& answer)
{
    // The answer has to be parsed before it can be judged, since the id to compare is inside it.
    // Passing a stale one on would reopen a closed panel, because setData() calls show().
    auto reply = QSharedPointer<MeetingDetailReply>::create(answer.json());
    // Closed meanwhile, or showing another meeting now: the answer is no longer wanted.
    if (!isVisible() || reply->meeting.conferenceId != m_shownMeetingId) {
        APP_LOG(LOG_INFO, QStringLiteral("meeting detail refresh dropped: the panel no longer shows %1").arg(m_shownMeetingId));
        return;
    }
    qvmSDKLog::write(QStringLiteral("[Meeting][DetailBegain][handleHttpResponse]会议详情刷新"));
    setData(reply);
}

// Keeps the panel open only while its meeting is listed with a confState other than 3; an empty
// list therefore closes it. The first match ends the search, so one report starts at most one
// request.
void DetailBegain::onMeetListChanged(const QList<MeetSdkConfInfo>& list)
{
    if (!isVisible())
        return;
    for (const MeetSdkConfInfo& info : list) {
        if (info.confId == m_shownMeetingId && info.confState != 3) {
            refreshDetail();
            return;
        }
    }
    on_pushButton_close_clicked();
}

void DetailBegain::on_just_join_clicked()
{
    if (!m_reply)
        return;
    // Locked before the join starts, so a second click does not begin another.
    m_joinGate->lock();
    const MeetingDetailRecord& m = m_reply->meeting;
    // The creator is tested first: someone who is both creator and chair joins with an empty
    // password. A chair who is not the creator uses the chair password, and everyone else the
    // general one.
    const QString password = m.isCreator ? QString() : m.isChair ? m.chairPassword : m.generalPassword();
    JoinMeetingDlgHandler::instance()->joinMeetingByID(m.conferenceId, password, nullptr, false);
    hide();
    emit widgetClose();
}

// Also reached from the Escape key and from a list report without the meeting. The signal goes out
// before hiding, so directly connected listeners still find the panel visible.
void DetailBegain::on_pushButton_close_clicked()
{
    emit widgetClose();
    hide();
}

void DetailBegain::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Returning without the base call keeps the event accepted, so Escape does not travel on
        // to the parent and close something there too.
        on_pushButton_close_clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

void DetailBegain::copyNumber(const QString& number, const QString& toast)
{
    // The copied text carries a prefix before the number, so whatever reads it back cannot expect
    // bare digits.
    QGuiApplication::clipboard()->setText(QStringLiteral("Tessaly：%1").arg(number), QClipboard::Clipboard);
    Utils::showToast(toast, DialogHost::window());
}

void DetailBegain::on_meet_number_clicked()
{
    if (m_reply)
        copyNumber(m_reply->meeting.conferenceId, tr("会议号复制成功"));
}

void DetailBegain::on_pushButton_copy_clicked()
{
    if (m_reply)
        copyNumber(displayNumber(), tr("会议号已复制到剪切板"));
}

// Checked means masked, which is why setData() sets both together.
void DetailBegain::on_shareBtn_clicked(bool checked) { ui->shareCode->setMasked(checked); }

void DetailBegain::on_pushButton_shared_clicked()
{
    if (!m_reply)
        return;
    QWidget* host = DialogHost::window();
    // Created at the first use and then refilled for each meeting. Its parent is the host window,
    // or this panel's window without one, so it does not vanish when this panel hides.
    if (!m_invitePanel)
        m_invitePanel = new DetailUrl(host ? host : window());
    m_invitePanel->setData(m_reply);
    WindowPlacement::bringUp(m_invitePanel);
    WindowPlacement::centreShown(m_invitePanel, m_invitePanel->parentWidget());
}

void DetailBegain::on_pushButtonMore_clicked()
{
    if (!m_reply)
        return;
    // This reference must not be used after exec(): the dialog runs its own event loop, in which a
    // refresh can replace the stored reply.
    const MeetingDetailRecord& m = m_reply->meeting;
    QPointer<QParticipantsDialog> dialog = new QParticipantsDialog(false, DialogHost::window());
    // The total is the service's count, as in fillNames(), not the size of the list in the reply.
    dialog->setCount(m.participantCount);
    dialog->source->setByConferenceId(true);
    dialog->source->setConferenceId(m.conferenceId);
    // The dialog deletes itself when closed.
    dialog->exec();
}

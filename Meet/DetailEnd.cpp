/*
 * Fills and drives the panel of a meeting that is over. setData() stores the shared answer, fills
 * the header fields from it and then builds two lists whose rows hold the same answer and act on a
 * click according to their kind. Subtitle rows and recordings of the plain link type open an
 * AI-page address directly, while the export and other recordings go through askPortal() and
 * onPortalNonce(). Booking again is routed to the meeting page and then hides the panel, and
 * hiding is what emits widgetClose.
 */
#include "Meet/DetailEnd.h"
#include "ui_DetailEnd.h"

#include "ConfigFile.h"
#include "DataCenter.h"
#include "Model/LoginInfoBean.h"
#include "Meet/ItemWithBigIcon.h"
#include "Meet/HomeMeetPage.h"
#include "Meet/Meet.h"
#include "Meet/MeetSummary.h"
#include "platform/os/FileReveal.h"
#include "QsLog/Logger.h"
#include "QsLog/qvmSDKLog.h"
#include "Tools/net/AnswerFailure.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/util/AppResources.h"
#include "Tools/util/DateTime.h"
#include "Tools/util/DbSource.h"
#include "Tools/util/TimeZone.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/DialogHost.h"
#include "Tools/widgets/QBkgPushButton.h"
#include "Tools/list/ScrollBarStyle.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QHideEvent>
#include <QListWidget>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>

namespace {
// Must keep ending in the five characters of hh:mm, because timeLines() cuts the end time by that
// length.
const QString kDetailEndTimePattern = QStringLiteral("yyyy-MM-dd hh:mm");
constexpr int kBookAgainLockMs = 500;
constexpr int kTitleWidth = 160;
constexpr int kTextWidth = 230;

// Compares the elided text with `whole`, not with `shown`. An agenda that was only trimmed
// therefore still gets a tooltip with its full original text, while a subject that fits gets none.
void setElided(QLabel* label, const QString& shown, const QString& whole, int width)
{
    // Polishing applies the style sheet's font before the text is measured; otherwise the width
    // could be computed with another font. Plain text format keeps markup inside a subject from
    // being rendered.
    label->ensurePolished();
    label->setTextFormat(Qt::PlainText);
    const QString elided = Utils::elideTextForWidget(label, shown, width);
    label->setText(elided);
    label->setToolTip(elided != whole ? Utils::plainToolTip(whole) : QString());
}
} // namespace

DetailEnd::DetailEnd(QWidget* parent) : RollWidget(parent), ui(std::make_unique<Ui::DetailEndClass>())
{
    initAppResources();
    setObjectName(QStringLiteral("DetailEnd"));
    m_content = new QWidget;
    Utils::setFramelessShadow(this, 40, -1, 14, QColor(198, 213, 238, 127));
    ui->setupUi(m_content);
    setContentWidget(m_content, true, false);
    for (QBkgPushButton* badge : {ui->pushButtonEnd, ui->pushButtonEndTop})
        badge->setImage(QStringLiteral(":/res/main/meet/meet_plan/detail_end.png"))->setImageSize(16, 16)->setImageLeftVCentered(5);
    for (QBkgPushButton* arrow : {ui->arrowUp, ui->arrowUpRecord})
        arrow->setImage(QStringLiteral(":/res/newui/arrow.png"))->setCheckedImage(QStringLiteral(":/res/newui/arrow_down.png"))->setImageSize(20, 20);
    ScrollBarStyle::apply(ui->scrollArea);
    setTitleVisible(false);
    // setupUi() ran on m_content, so Qt's connection by name does not look at this object's slots.
    // The on_ slots work only through these explicit connections.
    connect(ui->pushButton_copy, &QPushButton::clicked, this, &DetailEnd::on_pushButton_copy_clicked);
    connect(ui->pushButton_close, &QPushButton::clicked, this, &DetailEnd::on_pushButton_close_clicked);
    connect(ui->pushButtonExport, &QPushButton::clicked, this, &DetailEnd::on_pushButtonExport_clicked);
    connect(ui->arrowUp, &QPushButton::clicked, this, &DetailEnd::on_arrowUp_clicked);
    connect(ui->arrowUpRecord, &QPushButton::clicked, this, &DetailEnd::on_arrowUpRecord_clicked);
    connect(ui->listWidgetTop, &QListWidget::itemClicked, this, &DetailEnd::on_listWidgetTop_itemClicked);
    connect(ui->listWidgetBottom, &QListWidget::itemClicked, this, &DetailEnd::on_listWidgetBottom_itemClicked);
    connect(this, &RollWidget::signalBtnClicked, this, &DetailEnd::on_meet_again_clicked);
    setBottomVisible(false);
    // hideEvent() and resizeEvent() use m_summary without a check, so it has to exist before the
    // panel is first shown.
    m_summary = new MeetSummary(this);
    m_summary->hide();
}

DetailEnd::~DetailEnd() = default;

// Joins at most three names: five participants give "A, B, C" in English, and an empty list gives
// an empty string. The head count is not part of the result; setData() appends it.
QString DetailEnd::attendeeText(const MeetingDetailReply& reply, bool english)
{
    const QString separator = english ? QStringLiteral(", ") : QStringLiteral("、");
    QStringList names;
    for (int i = 0; i < reply.participantInfos.size() && i < 3; ++i)
        names << reply.participantInfos.at(i).name;
    return names.join(separator);
}

QStringList DetailEnd::timeLines(const QString& start, const QString& end, const QString& zoneText)
{
    const QDateTime from = QDateTime::fromString(start, kDetailEndTimePattern);
    const QDateTime to = QDateTime::fromString(end, kDetailEndTimePattern);
    // Calendar days are counted, not hours: 23:50 to 00:10 gives 1 and two lines, while 09:00 to
    // 10:30 gives 0 and "09:00-10:30" after the date. An unreadable time also counts as 0 and
    // stays on one line.
    const qint64 days = from.isValid() && to.isValid() ? from.date().daysTo(to.date()) : 0;
    if (days >= 1)
        return {start + QStringLiteral(" -"), end + QLatin1Char(' ') + zoneText};
    return {start + QLatin1Char('-') + end.right(5) + QLatin1Char(' ') + zoneText};
}

// Copies the answer into shared ownership, so the caller's object may go away while the panel and
// its rows still use the data.
void DetailEnd::setData(const MeetingDetailReply& reply, const QString& confUuid)
{
    setData(QSharedPointer<MeetingDetailReply>::create(reply), confUuid);
}

void DetailEnd::setData(QSharedPointer<MeetingDetailReply> reply, const QString& confUuid)
{
    // A null answer leaves the panel exactly as it was, both its contents and its visibility.
    if (!reply)
        return;
    const MeetingDetailRecord& record = reply->meeting;
    // This flag switches the whole layout: badge, margins and type row on one side, number,
    // attendees, last join and booking bar on the other. Both states are set on each call because
    // the panel is reused for different meetings.
    const bool faceToFace = record.meetingFrom == QLatin1String("MAXHUB");
    expandSections();
    // Type 3 loses only the export; types 4 and 5 also lose the cloud recordings, and the subtitle
    // row unless the meeting is face to face.
    ui->pushButtonExport->setVisible(record.participantType != 3 && record.participantType != 4 && record.participantType != 5);
    const bool notHidden = record.participantType != 4 && record.participantType != 5;
    // The rows of the sections point into the new answer; the old one goes with the old rows.
    m_reply = reply;
    // The id the answer was asked for with, used by booking and the portal links. The lookup of
    // local recordings uses record.confUUID instead.
    m_confUuid = confUuid;

    ui->pushButtonEndTop->setVisible(faceToFace);
    ui->pushButtonEnd->setVisible(!faceToFace);
    ui->verticalLayout_7->setContentsMargins(24, 12, 24, faceToFace ? 28 : 16);
    ui->verticalLayout_7->setSpacing(faceToFace ? 20 : 8);
    ui->verticalLayout_3->setSpacing(faceToFace ? 12 : 6);
    ui->verticalLayout_3->setContentsMargins(0, faceToFace ? 20 : 8, 0, 0);
    ui->horizontalLayout_12->setContentsMargins(0, faceToFace ? 5 : 0, 0, 0);

    setElided(ui->labelTitle, record.subject, record.subject, kTitleWidth);
    ui->labelFaceToFace->setVisible(faceToFace);
    showTimeLine();

    setElided(ui->creatorname, record.creatorName, record.creatorName, kTextWidth);
    ui->widget_meet_type->setVisible(faceToFace);
    ui->widget_num_parent->setVisible(!faceToFace);
    // on_pushButton_copy_clicked() picks the number by the same vmrFlag test but copies it without
    // this formatting. Change both together, or the copied number will differ from the one shown.
    ui->confuri->setText(Utils::formatMeetingNumber(record.vmrFlag == 1 ? record.vmrConferenceId : record.conferenceId));
    setElided(ui->meetingContent, record.meetingContent.trimmed(), record.meetingContent, kTextWidth);
    ui->widgetContentPr->setVisible(!record.meetingContent.isEmpty());

    ui->widget_members->setVisible(!faceToFace);
    if (!faceToFace) {
        const bool english = ConfigFile::instance()->value(QStringLiteral("CN")) == QLatin1String("US");
        const QString joined = attendeeText(*reply, english);
        ui->labelHistoryNames->ensurePolished();
        ui->labelHistoryNames->setTextFormat(Qt::PlainText);
        ui->labelHistoryNames->setToolTip(Utils::plainToolTip(joined));
        QString shown = Utils::elideTextForWidget(ui->labelHistoryNames, joined, english ? 140 : 150);
        // The records in the answer decide whether the suffix appears, while participantCount
        // supplies its number: 20 records with a count of 57 show 57. It is added after eliding so
        // the count cannot be cut off. QString::arg() fills the lowest marker present, so a lone
        // %2 works.
        if (reply->participantInfos.size() > 3)
            shown += tr("等%2人").arg(record.participantCount);
        ui->labelHistoryNames->setText(shown);
    }
    ui->widget_near->setVisible(!faceToFace);
    ui->enter_time->setText(record.joinDateTime);
    ui->usetime->setText(DateTime::formatDuration(record.joinDuration));

    m_conferenceId = record.conferenceId;
    m_meetingId = record.meetingId;
    m_subject = record.subject;
    m_webinarFlag = record.webinar ? QStringLiteral("1") : QStringLiteral("0");
    // Booking again is offered for participantType 0 only, and not for a face-to-face meeting.
    setBottomVisible(record.participantType == 0 && !faceToFace);
    fillSections(faceToFace, notHidden);
    // Shown after everything is filled, so the previous meeting's data does not appear first.
    // raise() is needed as well, since show() does not restack a panel that is already visible.
    show();
    raise();
}

void DetailEnd::showTimeLine()
{
    const MeetingDetailRecord& record = m_reply->meeting;
    // The meeting's own zone, as on the coming-meeting detail; "56" stands in for a record without one.
    const QString zone = TimeZone::gmtText(record.timeZoneID.isEmpty() ? QStringLiteral("56") : record.timeZoneID);
    // timeLines() returns one or two entries, so first() is valid. With one entry the end label is
    // hidden and emptied, which removes the second line of a previous meeting.
    const QStringList lines = timeLines(record.startTime, record.endTime, zone);
    ui->meet_startTime->setTextFormat(Qt::PlainText);
    ui->meet_endTime->setTextFormat(Qt::PlainText);
    ui->meet_startTime->setText(lines.first());
    ui->meet_endTime->setVisible(lines.size() > 1);
    ui->meet_endTime->setText(lines.size() > 1 ? lines.last() : QString());
}

// The list owns the returned row and deletes it on clear(), so callers may fill it in but must not
// keep the pointer.
ItemWithBigIcon* DetailEnd::addRow(QListWidget* list, int kind)
{
    auto* item = new QListWidgetItem;
    auto* row = new ItemWithBigIcon(kind);
    m_rowHeight = row->height();
    // The list does not take an item's size from its widget, hence the explicit hint. The item
    // must also be in the list before setItemWidget() can attach the row.
    item->setSizeHint(QSize(list->width() - 10, m_rowHeight));
    list->addItem(item);
    list->setItemWidget(item, row);
    return row;
}

// Rebuilds both lists from m_reply, which must be set by then. A negative transmitDone or
// recordDone means no row at all, 1 means ready, and other values give a pending row.
void DetailEnd::fillSections(bool faceToFace, bool notHidden)
{
    const MeetingDetailRecord& record = m_reply->meeting;
    ui->listWidgetTop->clear();
    const bool files = record.transmitDone >= 0 && (notHidden || faceToFace);
    ui->widgetSmart->setVisible(files);
    if (files) {
        ItemWithBigIcon* row = addRow(ui->listWidgetTop, record.transmitDone == 1 ? ItemWithBigIcon::SubtitleReady
                                                                                  : ItemWithBigIcon::SubtitlePending);
        row->reply = m_reply;
    }

    ui->listWidgetBottom->clear();
    int rows = 0;
    // An empty UUID skips the lookup. A recording found on this computer is listed whatever the
    // participant type and also for face-to-face meetings; the conditions below apply to the cloud
    // rows alone.
    const QString local = record.confUUID.isEmpty() ? QString() : DbSource::instance()->firstExistingRecordFile(record.confUUID);
    if (!local.isEmpty()) {
        addRow(ui->listWidgetBottom, ItemWithBigIcon::LocalRecording)->localPath = local;
        ++rows;
    }
    if (!faceToFace && notHidden && record.recordDone >= 0) {
        if (record.recordDone == 1) {
            for (int i = 0; i < record.records.size(); ++i) {
                ItemWithBigIcon* row = addRow(ui->listWidgetBottom, ItemWithBigIcon::CloudFile);
                // The index is only meaningful together with the answer it was counted in, so each
                // row holds both. A finished recording with an empty file list adds no row.
                row->reply = m_reply;
                row->recordIndex = i;
                row->setText(record.records.at(i).fileName);
                ++rows;
            }
        } else {
            addRow(ui->listWidgetBottom, ItemWithBigIcon::CloudPending);
            ++rows;
        }
    }
    ui->widgetRecords->setVisible(rows > 0);
    // Two rows of 60 give the list a minimum of 120 and the section 120 plus its title. If no row
    // was ever added, m_rowHeight is still 0, but so is the row count.
    const int height = rows * m_rowHeight;
    ui->widgetRecords->setMinimumHeight(height + ui->widgetRecordTitle->height());
    ui->listWidgetBottom->setMinimumHeight(height);
}

// Undoes any folding left from the previous meeting. setChecked() does not emit clicked, so the
// arrow slots do not run and the lists have to be shown here.
void DetailEnd::expandSections()
{
    ui->arrowUp->setChecked(true);
    ui->listWidgetTop->show();
    ui->arrowUpRecord->setChecked(true);
    ui->listWidgetBottom->show();
}

void DetailEnd::on_arrowUp_clicked(bool checked) { ui->listWidgetTop->setVisible(checked); }

void DetailEnd::on_arrowUpRecord_clicked(bool checked) { ui->listWidgetBottom->setVisible(checked); }

void DetailEnd::on_listWidgetTop_itemClicked(QListWidgetItem* item)
{
    auto* row = qobject_cast<ItemWithBigIcon*>(ui->listWidgetTop->itemWidget(item));
    // Pending rows fall through here, so clicking one does nothing.
    if (!row || row->kind() != ItemWithBigIcon::SubtitleReady || !row->reply)
        return;
    const LoginInfoBean* user = DataCenter::instance()->userInfo;
    // The link signs the user in with the access token: it goes to an https AI-page host only.
    const QString link = ServiceAddress::aiSubtitleAddress(DataCenter::instance()->serverInfo.aiHost, row->reply->meeting.meetingId,
                                                           user ? user->accessToken : QString(), user ? user->xlocation : QString());
    if (link.isEmpty()) {
        APP_LOG(LOG_ERROR, QStringLiteral("subtitle record: no https AI-page host or no meeting id, nothing opened"));
        return;
    }
    Utils::openUrl(link, DialogHost::window());
}

// An empty link type or "H5" opens the single file by its own index. Other types go to the
// portal's recording page, which is addressed by meeting and not by file.
void DetailEnd::openCloudFile(const ItemWithBigIcon& row)
{
    const RecordFileRecord* file = row.recordFile();
    if (!file)
        return;
    const MeetingDetailRecord& record = row.reply->meeting;
    if (!record.linkType.isEmpty() && record.linkType != QLatin1String("H5")) {
        askPortal(false);
        return;
    }
    const LoginInfoBean* user = DataCenter::instance()->userInfo;
    const QString link = ServiceAddress::aiVideoAddress(DataCenter::instance()->serverInfo.aiHost, record.meetingId, file->index,
                                                        user ? user->accessToken : QString(),
                                                        user ? user->xlocation : QString(), record.confUUID);
    if (link.isEmpty()) {
        APP_LOG(LOG_ERROR, QStringLiteral("recording: no https AI-page host or no meeting id, nothing opened"));
        return;
    }
    Utils::openUrl(link, DialogHost::window());
}

void DetailEnd::on_pushButtonExport_clicked() { askPortal(true); }

void DetailEnd::askPortal(bool exportLink)
{
    // Export and recording share one gate: while either waits for its nonce, a further click on
    // both is dropped.
    if (portalPending())
        return;
    (exportLink ? m_pendingExport : m_pendingRecording) = true;
    const QString confUuid = m_confUuid;
    const QString conferenceId = m_conferenceId;
    // The ids are captured by value, since m_confUuid and m_conferenceId change when setData()
    // shows another meeting before the nonce arrives.
    DataCenter::instance()->requestPortalNonce(this, [this, exportLink, confUuid, conferenceId](const QString& nonce) {
        onPortalNonce(exportLink, nonce, confUuid, conferenceId);
    });
}

void DetailEnd::onPortalNonce(bool exportLink, const QString& nonce, const QString& confUuid, const QString& conferenceId)
{
    // Cleared before the early returns, so a missing nonce or portal address does not leave both
    // triggers locked. Resetting both is correct because only one request can be pending.
    m_pendingExport = false;
    m_pendingRecording = false;
    // Without a nonce the export has nothing to sign in with; the recording page lets the user sign in.
    if (exportLink && nonce.isEmpty())
        return;
    const LoginInfoBean* user = DataCenter::instance()->userInfo;
    const QString portal = user ? user->portalAddress() : QString();
    // The nonce is a login: it goes to an https portal only.
    if (!ServiceAddress::isHttps(portal)) {
        APP_LOG(LOG_ERROR, QStringLiteral("meeting portal: no https portal address, nothing opened"));
        return;
    }
    const QString lang = QStringLiteral("zh-CN");
    // The two pages expect the UUID under different keys, confUUID and conferenceUUID, and only
    // the recording page also gets the conference id. On the recording branch the nonce may be
    // empty.
    const QString link = exportLink ? ServiceAddress::portalLink(portal, {{QStringLiteral("lang"), lang},
                                                                          {QStringLiteral("customer"), QStringLiteral("norvane")},
                                                                          {QStringLiteral("nonce"), nonce},
                                                                          {QStringLiteral("redirect"), QStringLiteral("user_history_detail")},
                                                                          {QStringLiteral("confUUID"), confUuid}})
                                    : ServiceAddress::portalLink(portal, {{QStringLiteral("lang"), lang},
                                                                          {QStringLiteral("nonce"), nonce},
                                                                          {QStringLiteral("redirect"), QStringLiteral("user_mmr_record")},
                                                                          {QStringLiteral("conferenceUUID"), confUuid},
                                                                          {QStringLiteral("conferenceId"), conferenceId}});
    // Utils::openUrl logs the address with the nonce masked.
    Utils::openUrl(link, DialogHost::window());
}

void DetailEnd::on_listWidgetBottom_itemClicked(QListWidgetItem* item)
{
    auto* row = qobject_cast<ItemWithBigIcon*>(ui->listWidgetBottom->itemWidget(item));
    if (!row)
        return;
    if (row->kind() == ItemWithBigIcon::LocalRecording) {
        APP_LOG(LOG_INFO, QStringLiteral("arg path:%1").arg(row->localPath));
        const auto notShown = [] { AnswerFailure::showMessage(DetailEnd::tr("无法打开文件夹"), DialogHost::window()); };
        // A false return produces the toast with the lost path, while the callback reports a
        // folder that could not be opened. The callback captures nothing, so it does not depend on
        // this panel still existing.
        if (!FileReveal::showFileInFolder(row->localPath, notShown))
            Utils::showToast(tr("文件丢失：") + row->localPath, DialogHost::window());
    } else if (row->kind() == ItemWithBigIcon::CloudFile) {
        openCloudFile(*row);
    }
}

void DetailEnd::on_meet_again_clicked()
{
    // One booking per click burst: the button comes back after half a second.
    if (!button()->isEnabled())
        return;
    button()->setEnabled(false);
    // With `this` as context the timer is dropped if the panel is destroyed first. It still fires
    // after the hide() below, so the button is usable when the panel is shown again.
    QTimer::singleShot(kBookAgainLockMs, this, [this] { button()->setEnabled(true); });
    // Webinars are booked again by conference id, other meetings by the UUID. The signal has no
    // argument for this distinction; the direct call passes m_webinarFlag along.
    QString key = m_confUuid;
    if (m_webinarFlag == QLatin1String("1")) {
        key = m_conferenceId;
    } else {
        qvmSDKLog::write(QStringLiteral("[CREATE_MEETING][DetailEnd][on_meet_again_clicked]再次发起预约会议"));
    }
    emit notify_tab_meetting_signal(QStringLiteral("MEET_BOOK"), key, m_subject);
    if (Meet* meet = HomeMeetPage::get())
        meet->switch_tab_meetting_slot(QStringLiteral("MEET_BOOK"), key, m_subject, m_webinarFlag);
    hide();
}

void DetailEnd::on_pushButton_copy_clicked()
{
    // Before the first setData() there is no answer and nothing to copy.
    if (!m_reply)
        return;
    const MeetingDetailRecord& record = m_reply->meeting;
    const QString number = record.vmrFlag == 1 ? record.vmrConferenceId : record.conferenceId;
    QApplication::clipboard()->setText(QStringLiteral("Tessaly：%1").arg(number));
    Utils::showToast(tr("会议号已复制到剪切板"), DialogHost::window());
}

void DetailEnd::on_pushButton_close_clicked() { hide(); }

// The close button and booking again merely call hide(), so this is the one place that tells
// listeners. The minutes page is hidden explicitly, otherwise it would reappear with the panel the
// next time.
void DetailEnd::hideEvent(QHideEvent* event)
{
    m_summary->hide();
    emit widgetClose();
    RollWidget::hideEvent(event);
}

void DetailEnd::resizeEvent(QResizeEvent* event)
{
    RollWidget::resizeEvent(event);
    // The minutes page is in no layout here, so it follows the panel's size by hand.
    m_summary->setGeometry(rect());
}

// Calls QWidget directly and so bypasses the painting of RollWidget.
void DetailEnd::paintEvent(QPaintEvent* event) { QWidget::paintEvent(event); }

/*
 * Fills a QR card from a shared meeting detail reply and can write the same meeting to a picture
 * file. setData() keeps the reply; start() and saveQrImage() read it again later, so what they
 * give follows the last reply set. The link encoded on screen is kept as text in m_qrText, and the
 * save button hands that text on, so the picture carries the link the card was filled with.
 */
#include "Meet/DetailShared.h"
#include "ui_DetailShared.h"

#include "DataCenter.h"
#include "Model/MeetingBean.h"
#include "Tools/util/AppResources.h"
#include "Tools/util/TimeZone.h"
#include "Tools/util/Utils.h"
#include "Video/InvitaPerson.h"

#include <QIcon>
#include <QLocale>
#include <QPixmap>

namespace {
// Both the zone the card shows its start in and the zone assumed for a record that names none.
const QString kCardZone = QStringLiteral("56");
const QString kStartPattern = QStringLiteral("yyyy-MM-dd HH:mm");
} // namespace

DetailShared::DetailShared(QWidget* parent) : MDialogBase(parent), ui(std::make_unique<Ui::DetailSharedClass>())
{
    initAppResources();
    ui->setupUi(this);
    setObjectName(QStringLiteral("DetailShared"));
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(tr("扫码入会"));
    setWindowIcon(QIcon(QStringLiteral(":/res/logo/128.png")));
    ui->label->setPixmap(QPixmap(QStringLiteral(":/res/log/icon3.png")));
    connect(DataCenter::instance(), &DataCenter::logoutClosePopWindow, this, &QWidget::hide);
}

DetailShared::~DetailShared() = default;

QDateTime DetailShared::start() const
{
    if (!m_reply)
        return QDateTime();
    const MeetingDetailRecord& m = m_reply->meeting;
    // A record without a zone gets the card's zone as its source, so source and target are then
    // the same.
    const QString zone = m.timeZoneID.isEmpty() ? kCardZone : m.timeZoneID;
    return TimeZone::convertText(kCardZone, m.startTime, kStartPattern, zone);
}

void DetailShared::setData(QSharedPointer<const MeetingDetailReply> reply)
{
    m_reply = reply;
    // A null reply is kept too but leaves the widgets as they are; start() then returns an invalid
    // time and saveQrImage() returns false.
    if (!m_reply)
        return;
    const MeetingDetailRecord& m = m_reply->meeting;
    ui->title->setText(m.subject);
    ui->meetting_id->setText(Utils::formatMeetingNumber(m.conferenceId));
    const QDateTime shown = start();
    ui->date_start->setText(QLocale::c().toString(shown.date(), QStringLiteral("yyyy-MM-dd")));
    // TextDate writes seconds as well: a start at 09:30 reads 09:30:00.
    ui->time_start->setText(shown.time().toString(Qt::TextDate));

    MeetingBean bean;
    m.fillMeetingBean(bean, kCardZone);
    // A seminar's attendee scans the audience link; its creator, like everybody of a plain meeting, the
    // guest link.
    m_qrText = m.webinar && !m.isCreator ? bean.audienceShareUrl() : bean.guestShareUrl();
    // The logo takes 30 percent of the label's width, cut to whole pixels: a 205 pixel label gives
    // 61.
    ui->label_pix->setQrContent(m_qrText, QStringLiteral(":/res/main/logo.png"), int(ui->label_pix->width() * 0.3));
    ui->frame->setVisible(DataCenter::instance()->isInMeeting());
}

bool DetailShared::saveQrImage(const QString& path, const QString& qrText)
{
    if (!m_reply)
        return false;
    const MeetingDetailRecord& m = m_reply->meeting;
    return Utils::saveInvitationQrImage(path, qrText, m.subject, m.conferenceId, start(), devicePixelRatioF());
}

void DetailShared::on_pushButton_clicked()
{
    const QString path = InvitaPerson::askSaveFileName(this, tr("保存图片"), tr("会议邀请二维码"), QStringLiteral("*.png"));
    if (path.isEmpty())
        return;
    Utils::showToast(saveQrImage(path, m_qrText) ? tr("保存成功") : tr("保存失败"), this);
}

#include "Tools/util/Utils.h"

#include "ConfigFile.h"
#include "QsLog/CDateTime.h"
#include "QsLog/Logger.h"
#include "Tools/util/AppResources.h"
#include "Tools/util/DateTime.h"
#include "Tools/util/InvitationContent.h"
#include "Tools/util/QRCodeGenerator.h"
#include "translation/translateText.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

QString Utils::meetingInvitationText(const QString& inviterName, bool guest, const InvitationContent& info)
{
    QStringList lines;
    // Chinese runs the name into the text; a translation that starts with a letter needs a blank after it.
    const QString invites = translateText(QStringLiteral("邀请您参加Tessaly"));
    const bool blank = !inviterName.isEmpty() && !invites.isEmpty() && invites.at(0).isLetterOrNumber()
                       && invites.at(0).script() == QChar::Script_Latin;
    lines << inviterName + (blank ? QStringLiteral(" ") : QString()) + invites;
    lines << translateText(QStringLiteral("会议主题：")) + info.subject;
    // The meeting's own zone, as its lists show it ("56" when the meeting names none).
    lines << translateText(QStringLiteral("会议时间：")) + DateTime::meetingTimeText(info.startSecs, info.timeZoneID);
    lines << translateText(QStringLiteral("Tessaly：")) + stripSpaces(info.number);

    const bool audience = info.webinar && !guest;
    if (!info.generalPassword.isEmpty()) {
        if (!info.webinar)
            lines << translateText(QStringLiteral("会议密码：")) + info.generalPassword;
        else if (guest)
            lines << translateText(QStringLiteral("会议密码（嘉宾）：")) + info.generalPassword;
        else
            lines << translateText(QStringLiteral("会议密码（观众）：")) + info.audiencePassword;
    } else if (audience && !info.audiencePassword.isEmpty()) {
        lines << translateText(QStringLiteral("会议密码（观众）：")) + info.audiencePassword;
    }

    lines << translateText(QStringLiteral("参会链接：")) + (audience ? info.audienceLink : info.guestLink);
    lines << translateText(QStringLiteral("点击链接，进入H5邀请页面。"));
    return lines.join(QStringLiteral("\r\n"));
}

namespace {
// The card's texts from the top: the subject, the meeting number, the start time and day; the scan hint
// above the bottom edge.
void drawInvitationTexts(QPainter& painter, const QSize& card, qreal scale, const QString& subject, const QString& number,
                         const QDateTime& start)
{
    const int W = card.width();
    QFont font(QStringLiteral("Microsoft Yahei"));
    font.setPixelSize(int(20 * scale));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(QStringLiteral("#1D2341")));

    const int margin = int(10 * scale);
    int h = int(84 * scale);
    painter.drawText(QRect(margin, 0, W - 2 * margin, h), Qt::AlignCenter | Qt::TextWordWrap, subject);
    int y = h;

    h = int(22 * scale);
    painter.drawText(QRect(0, y, W, h), Qt::AlignCenter, Utils::formatMeetingNumber(number));
    y += h;

    h = int(32 * scale);
    y = int(y + 16 * scale);
    painter.drawText(QRect(0, y, W, h), Qt::AlignCenter, CDateTime(start).toString(QStringLiteral("hh:mm")));

    font.setPixelSize(int(14 * scale));
    font.setBold(false);
    painter.setFont(font);
    painter.setPen(QColor(QStringLiteral("#A2ABBD")));
    y = int(y + h + 2 * scale);
    h = int(22 * scale);
    painter.drawText(QRect(0, y, W, h), Qt::AlignCenter, CDateTime(start).toString(QStringLiteral("yyyy-MM-dd")));

    h = int(22 * scale);
    y = int(card.height() - 32 * scale - h);
    const bool english = ConfigFile::instance()->value(QStringLiteral("CN")) == QLatin1String("US");
    font.setPixelSize(english ? int(12 * scale) : int(16 * scale));
    painter.setFont(font);
    painter.drawText(QRect(0, y, W, h), Qt::AlignCenter,
                     QCoreApplication::translate("Utils", "请使用手机端「Tessaly」扫码入会"));
}
} // namespace

bool Utils::saveInvitationQrImage(const QString& filePath, const QString& link, const QString& subject,
                                  const QString& meetingNumber, const QDateTime& start, qreal scale)
{
    initAppResources();
    const QImage templateImage(QStringLiteral(":/res/main/qr.png"));
    if (templateImage.isNull())
        return false;
    const int W = int(358 * scale);
    const int H = int(468 * scale);

    // The code with its quiet zone, drawn before anything touches the card.
    const int Q = int(160 * scale);
    const QImage code = QRCodeGenerator::render(link, QSize(Q, Q));
    if (code.isNull())
        return false;

    QImage card = templateImage.scaled(W, H, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QPainter painter(&card);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    drawInvitationTexts(painter, QSize(W, H), scale, subject, meetingNumber, start);

    const int x0 = (W - Q) / 2;
    const int y0 = int(H - 70 * scale - Q);
    painter.drawImage(QPoint(x0, y0), code);

    const QImage logo(QStringLiteral(":/res/main/logo.png"));
    if (!logo.isNull()) {
        const int L = int(38 * scale);
        painter.drawImage(QRect((Q - L) / 2 + x0, (Q - L) / 2 + y0, L, L), logo);
    }
    painter.end();

    // A chooser that does not add the filter's suffix leaves a bare name: the card is a PNG picture.
    const QString target = QFileInfo(filePath).suffix().isEmpty() ? filePath + QStringLiteral(".png") : filePath;
    if (card.save(target, "PNG"))
        return true;
    APP_LOG(LOG_ERROR, QStringLiteral("Save qr image failed."));
    return false;
}

/*
 * Shows one summary by name and, on a click, opens its download in the browser. The click does not
 * download directly: it posts for a token, the answer passes through handleHttpResponse() and the
 * answer routes to onToken(), and that builds the final address and opens it. The meeting id and
 * file link are fixed at construction, so the token request and the address name the same meeting.
 */
#include "Meet/MeetSummaryItem.h"
#include "ui_MeetSummaryItem.h"

#include "QsLog/Logger.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/RequestOptions.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/net/ServicePaths.h"
#include "Tools/util/AppResources.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/DialogHost.h"

#include <QJsonObject>
#include <QUrl>

namespace {
// Ties the request to its route: the constructor registers onToken() under this tag and
// on_download_clicked() posts with it, so both must use the same value.
const QString kTagToken = QStringLiteral("TEMP_TOKEN");
} // namespace

MeetSummaryItem::MeetSummaryItem(const QString& meetingId, const QString& summaryName, const QString& downloadUrl,
                                 QWidget* parent)
    : QWidget(parent),
      ui(std::make_unique<Ui::MeetSummaryItem>()),
      m_summaryName(summaryName),
      m_downloadUrl(downloadUrl),
      m_meetingId(meetingId)
{
    initAppResources();
    ui->setupUi(this);
    m_request = new HttpRequrest(this);
    connect(m_request, &HttpRequrest::response, this, &MeetSummaryItem::handleHttpResponse);
    // A failed token request takes the same way as an answer, which lets the route below log it
    // and show its box.
    connect(m_request, &HttpRequrest::requestFail, this, &MeetSummaryItem::handleHttpResponse);
    m_answers.on(kTagToken, this, &MeetSummaryItem::onToken).logsFailure(LOG_DEBUG).shows(AnswerRoutes::Box, nullptr, tr("确认"));
    // A name from the service is text, never markup.
    ui->name->setTextFormat(Qt::PlainText);
    ui->name->setText(summaryName);
}

// Besides logging, this has to stand where Ui::MeetSummaryItem is complete, for the unique_ptr to
// delete it.
MeetSummaryItem::~MeetSummaryItem() { APP_LOG(LOG_DEBUG, QStringLiteral("Meet\\meetsummaryitem 被删除")); }

// Works from its arguments alone. A downloadUrl ending in "my%20file.pdf" becomes "my file.pdf"
// through toString(), and the query then encodes the space once; without that step the percent
// sign itself would be encoded, giving "my%2520file.pdf".
QString MeetSummaryItem::downloadAddress(const QString& base, const QString& token, const QString& meetingId,
                                         const QString& downloadUrl)
{
    // The file's address as text, not encoded twice; as a query value it is encoded whole.
    const QString url = QUrl(QString::fromUtf8(downloadUrl.toUtf8()), QUrl::TolerantMode).toString();
    // The token travels in the query, so the text is taken with toSecureString(), which gives an
    // empty string for a base that is not https.
    return ServiceAddress(base)
        .path(QStringLiteral("/meeting/download"))
        .query(QStringLiteral("token"), token)
        .query(QStringLiteral("meetingId"), meetingId)
        .query(QStringLiteral("from"), QStringLiteral("PC_WIN"))
        .query(QStringLiteral("type"), QStringLiteral("record"))
        .query(QStringLiteral("url"), url)
        .toSecureString();
}

// Only asks for the token; the browser opens later, from onToken(). With no address to post to,
// the click ends without a request.
void MeetSummaryItem::on_download_clicked()
{
    const QString url = ServiceAddress::current()
                            .path(ServicePaths::seminarManage)
                            .segment(m_meetingId)
                            .path(QStringLiteral("/token"))
                            .toString();
    if (url.isEmpty())
        return;
    const QJsonObject body{{QStringLiteral("meetingId"), m_meetingId}, {QStringLiteral("tokenApply"), QStringLiteral("SUMMARY")}};
    // The answer is the bare token: the request layer logs it masked.
    m_request->post(url, body, kTagToken, false, RequestOptions().maskAnswerInLog().release());
}

void MeetSummaryItem::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options)
{
    m_answers.dispatch(code, body, tag, options);
}

void MeetSummaryItem::onToken(const HttpAnswer& answer)
{
    // The body is the token itself and not JSON; trimming keeps a line end out of the query, so
    // "abc" followed by a newline is sent as "abc".
    const QString token = QString::fromUtf8(answer.raw()).trimmed();
    // The base is read when the answer arrives, not remembered from the click.
    const QString address = downloadAddress(ServiceAddress::current().base(), token, m_meetingId, m_downloadUrl);
    // An empty address is the refusal of downloadAddress(), so it must be caught before openUrl().
    if (address.isEmpty()) {
        APP_LOG(LOG_ERROR, QStringLiteral("minutes download: the service is not https, nothing opened"));
        return;
    }
    // Utils::openUrl logs the address with the token masked.
    Utils::openUrl(address, DialogHost::window());
}

void MeetSummaryItem::showEvent(QShowEvent* event) { QWidget::showEvent(event); }

void MeetSummaryItem::hideEvent(QHideEvent* event) { QWidget::hideEvent(event); }

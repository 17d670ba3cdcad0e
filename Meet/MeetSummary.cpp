/*
 * Fetches the summaries of one meeting and shows a row for each, or switches to the form's other
 * page when there are none. load() records the meeting id, stamps the request and posts it; both
 * outcomes come back through handleHttpResponse() into the answer routes, which call onSummaries()
 * for a good answer and hide the widget on a failure. The id kept by load() is read again when the
 * rows are built.
 */
#include "Meet/MeetSummary.h"
#include "ui_MeetSummary.h"

#include "Meet/MeetSummaryItem.h"
#include "QsLog/Logger.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/RequestOptions.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/net/ServicePaths.h"
#include "Tools/util/AppResources.h"
#include "Tools/widgets/DialogHost.h"
#include "Tools/list/ScrollBarStyle.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidgetItem>
#include <QScrollBar>

namespace {
constexpr int kRowWidth = 300;
constexpr int kRowHeight = 50;
} // namespace

MeetSummary::MeetSummary(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::MeetSummary>())
{
    initAppResources();
    ui->setupUi(this);
    // A plain QWidget subclass paints its style sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);
    ScrollBarStyle::apply(ui->listWidget);
    m_request = new HttpRequrest(this);
    connect(m_request, &HttpRequrest::response, this, &MeetSummary::handleHttpResponse);
    // Failures enter by the same slot as answers, so the route below handles both; without this
    // connection the box and the hide() would not be reached.
    connect(m_request, &HttpRequrest::requestFail, this, &MeetSummary::handleHttpResponse);
    // The tag here must stay equal to the one load() passes to post(), or the answer finds no
    // route.
    m_answers.on(QString(), this, &MeetSummary::onSummaries)
        .currentBy(m_loads)
        .logsFailure(LOG_DEBUG)
        .shows(AnswerRoutes::Box, nullptr, tr("确认"))
        .onFailure([this](const HttpAnswer&) { hide(); });
}

// Defined here, where Ui::MeetSummary is complete, because the unique_ptr in the header cannot
// delete a type that is only declared.
MeetSummary::~MeetSummary() = default;

void MeetSummary::load(const QString& meetingId)
{
    ui->listWidget->clear();
    m_meetingId = meetingId;
    QVariantMap options;
    // The stamp must be in the options before they are copied into the request: currentBy() tells
    // the newest load from earlier ones by it.
    m_loads.stamp(options);
    // The id is one path segment whatever it holds; an empty one makes no address.
    const QString url = ServiceAddress::current()
                            .path(ServicePaths::seminarManage)
                            .segment(meetingId)
                            .path(QStringLiteral("/history/summary"))
                            .toString();
    if (url.isEmpty()) {
        ui->stackedWidget->setCurrentWidget(ui->page_2);
        return;
    }
    m_request->post(url, QJsonObject(), QString(), false, new QVariantMap(options));
}

// The rows stay in the hidden widget until the next load() clears them.
void MeetSummary::on_pushButton_clicked() { hide(); }

void MeetSummary::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options)
{
    m_answers.dispatch(code, body, tag, options);
}

void MeetSummary::onSummaries(const HttpAnswer& answer)
{
    // The answer is a bare array; anything else reads as an empty one.
    const QJsonArray entries = QJsonDocument::fromJson(answer.raw()).array();
    if (entries.isEmpty()) {
        ui->stackedWidget->setCurrentWidget(ui->page_2);
        return;
    }
    ui->stackedWidget->setCurrentWidget(ui->page);
    ui->listWidget->show();
    for (const QJsonValue& value : entries) {
        // An entry that is not an object reads as an empty one and still gets a row, with an empty
        // name and link.
        const QJsonObject entry = value.toObject();
        // Passing the list as parent already appends the item, which setItemWidget() needs.
        auto* item = new QListWidgetItem(ui->listWidget);
        item->setFlags(Qt::NoItemFlags);
        // The list does not measure the widget placed on an item, so the row's size has to be
        // given here.
        item->setSizeHint(QSize(kRowWidth, kRowHeight));
        // The list takes over the row widget in place of the parent passed here, so clearing the
        // list also disposes of the rows.
        ui->listWidget->setItemWidget(item, new MeetSummaryItem(m_meetingId, entry.value(QStringLiteral("summaryName")).toString(),
                                                                entry.value(QStringLiteral("downloadUrl")).toString(), this));
    }
}

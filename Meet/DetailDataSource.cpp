/*
 * Loads the participants of one meeting page by page. fetch() posts a request for the next page,
 * handleHttpResponse() passes answers and failures alike to m_answers, and that calls onPage() or
 * onPageFailed(). Both end the round with fetch_more_end, but the page counter moves on success
 * alone, so a failed page is asked for again by the next fetch.
 */
#include "Meet/DetailDataSource.h"

#include "Model/MeetingDetailReply.h"
#include "QsLog/Logger.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/net/ServicePaths.h"

#include <QJsonObject>

namespace {
const QString kDetailDataSourceTagDetail = QStringLiteral("DETAIL");
}

DetailDataSource::DetailDataSource(QObject* parent) : UserDataSrcBase(parent)
{
    m_request = new HttpRequrest(this);
    connect(m_request, &HttpRequrest::response, this, &DetailDataSource::handleHttpResponse);
    connect(m_request, &HttpRequrest::requestFail, this, &DetailDataSource::handleHttpResponse);
    m_answers.on(kDetailDataSourceTagDetail, this, &DetailDataSource::onPage)
        .shows(AnswerRoutes::Nothing)
        .onFailure([this](const HttpAnswer& answer) { onPageFailed(answer); });
}

ParticipantInfoRecord DetailDataSource::item(int row) const
{
    // isLoaded() is the bounds check for at(): a negative row or one not yet fetched gives a
    // default record.
    return isLoaded(row) ? m_participants.at(row) : ParticipantInfoRecord();
}

void DetailDataSource::fetch()
{
    // After two answered pages nextPage() gives 3, still with a page size of twenty.
    QJsonObject body{{QStringLiteral("page"), nextPage()}, {QStringLiteral("pageSize"), kPageSize}};
    if (m_byConferenceId)
        body.insert(QStringLiteral("conferenceId"), m_conferenceId);
    else
        body.insert(QStringLiteral("confUUID"), m_confUuid);
    const QString path = m_byConferenceId ? ServicePaths::meetingDetail
                                          : ServicePaths::historyDetail;
    m_request->post(ServiceAddress::api(path), body, kDetailDataSourceTagDetail);
}

void DetailDataSource::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options)
{
    m_answers.dispatch(code, body, tag, options);
}

void DetailDataSource::onPageFailed(const HttpAnswer& answer)
{
    APP_LOG(LOG_DEBUG, answer.msg());
    APP_LOG(LOG_DEBUG, QStringLiteral("获取参会人列表=====》失败(%1)").arg(m_byConferenceId ? 1 : 0));
    emit fetch_more_end(false);
}

void DetailDataSource::onPage(const HttpAnswer& answer)
{
    const MeetingDetailReply reply(answer.json());
    // Records and counter are updated before the signal, so a listener already sees the new size()
    // and nextPage().
    m_participants.append(reply.participantInfos);
    ++m_answeredPages;
    emit fetch_more_end(true);
}

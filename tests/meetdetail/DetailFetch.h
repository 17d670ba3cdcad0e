#pragma once

#include "Model/MeetingDetailReply.h"
#include "TestWaits.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/ServiceAddress.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSharedPointer>
#include <QSignalSpy>

// A meeting's detail as the agenda asks the service for it (page 1 of five participants); null when the
// service refused or did not answer in time.
inline QSharedPointer<MeetingDetailReply> fetchMeetingDetail(HttpRequrest* request, const QString& number)
{
    QSignalSpy answered(request, &HttpRequrest::response);
    request->post(ServiceAddress::api(QStringLiteral("/middle/meeting/detail")),
                  QJsonObject{{"page", 1}, {"pageSize", 5}, {"conferenceId", number}}, QStringLiteral("DETAIL"), true);
    if (!answered.wait(TestWaits::kEventMs) || answered.first().at(0).toInt() != 0)
        return {};
    return QSharedPointer<MeetingDetailReply>::create(
        QJsonDocument::fromJson(answered.first().at(1).toByteArray()).object());
}

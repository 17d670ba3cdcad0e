/*
 * Asks the service the installation names about one conference, in a single blocking post. An
 * unconfigured service, a failed request and an unknown meeting give the same default result, so
 * `known` has to be checked first.
 */
#include "MeetSdkMeetings.h"

#include "ImServiceClient.h"

#include <QJsonObject>
#include <QString>

namespace meetsdkmeetings {

MeetSdkMeeting lookUp(const std::string& confId)
{
    MeetSdkMeeting meeting;
    QString baseUrl;
    QString caFile;
    ImServiceClient::readInstallation(&baseUrl, &caFile);
    const ImServiceClient client(baseUrl, caFile);
    if (!client.configured())
        return meeting;
    const ImServiceClient::Reply reply = client.post(
        QStringLiteral("/devservice/engine/meeting"),
        QJsonObject{{QStringLiteral("conferenceId"), QString::fromStdString(confId)}}, 3000);
    if (!reply.reached || reply.httpStatus != 200 || !reply.body.value(QStringLiteral("known")).toBool())
        return meeting;
    // From here on a missing subject or password stays an empty text while `known` is true.
    meeting.known = true;
    meeting.subject = reply.body.value(QStringLiteral("subject")).toString().toStdString();
    meeting.password = reply.body.value(QStringLiteral("password")).toString().toStdString();
    return meeting;
}

} // namespace meetsdkmeetings

#pragma once

#include "Model/ParticipantInfoRecord.h"
#include "Model/UserDataSrcBase.h"
#include "Tools/net/AnswerRoutes.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>

class HttpAnswer;
class HttpRequrest;

// The participants of one meeting for the lazy participant list, asked of the meeting-detail path twenty
// at a time. The source counts the pages it has been answered, so a short page is never asked again and
// nobody is listed twice; a page that adds nobody ends the list's paging. A row is loaded once its record
// has arrived, whether or not the participant has an account.
class DetailDataSource : public UserDataSrcBase
{
    Q_OBJECT
public:
    static constexpr int kPageSize = 20;

    explicit DetailDataSource(QObject* parent = nullptr);

    void setTotal(int total) { m_totalCount = total; }
    void setConferenceId(const QString& id) { m_conferenceId = id; }
    // True (the default): by conference id on ServicePaths::meetingDetail; false: by conference UUID on the
    // ended meetings' ServicePaths::historyDetail.
    void setByConferenceId(bool byConferenceId) { m_byConferenceId = byConferenceId; }
    void setConfUuid(const QString& uuid) { m_confUuid = uuid; }

    void fetch() override;
    int total() const override { return m_totalCount; }
    int size() const override { return m_participants.size(); }
    ParticipantInfoRecord item(int row) const override;
    bool isLoaded(int row) const override { return row >= 0 && row < m_participants.size(); }

    // The page the next fetch asks: one after the last page answered.
    int nextPage() const { return m_answeredPages + 1; }

public slots:
    void handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options);

private:
    void onPage(const HttpAnswer& answer);
    void onPageFailed(const HttpAnswer& answer);

    QList<ParticipantInfoRecord> m_participants;
    int m_totalCount = 0;
    int m_answeredPages = 0;
    HttpRequrest* m_request = nullptr;
    AnswerRoutes m_answers{QStringLiteral("DetailDataSource")};
    QString m_conferenceId;
    QString m_confUuid;
    bool m_byConferenceId = true;
};

#pragma once

#include "Tools/net/AnswerRoutes.h"
#include "Tools/net/AnswerSequence.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <memory>

namespace Ui {
class MeetSummary;
}
class HttpAnswer;
class HttpRequrest;

// The minutes of an ended meeting: the summaries the service keeps for it, one row each with its
// download. A hidden child of the ended-meeting detail panel, filled by load().
class MeetSummary : public QWidget
{
    Q_OBJECT
public:
    explicit MeetSummary(QWidget* parent = nullptr);
    ~MeetSummary() override;

    // Clears the list and asks the minutes of `meetingId`; an answer of an earlier load is dropped.
    void load(const QString& meetingId);
    QString meetingId() const { return m_meetingId; }

public slots:
    void on_pushButton_clicked();
    void handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options);

private:
    void onSummaries(const HttpAnswer& answer);

    std::unique_ptr<Ui::MeetSummary> ui;
    HttpRequrest* m_request = nullptr; // child
    AnswerSequence m_loads{QStringLiteral("_summary_load_")};
    AnswerRoutes m_answers{QStringLiteral("MeetSummary")};
    QString m_meetingId;
};

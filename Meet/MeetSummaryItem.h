#pragma once

#include "Tools/net/AnswerRoutes.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <memory>

namespace Ui {
class MeetSummaryItem;
}
class HttpAnswer;
class HttpRequrest;

// One entry of the minutes page: its name and "下载", which asks a one-time download token and opens the
// service's download address for the entry's file in the browser.
class MeetSummaryItem : public QWidget
{
    Q_OBJECT
public:
    MeetSummaryItem(const QString& meetingId, const QString& summaryName, const QString& downloadUrl,
                    QWidget* parent = nullptr);
    ~MeetSummaryItem() override;

    QString summaryName() const { return m_summaryName; }
    QString downloadUrl() const { return m_downloadUrl; }

    // The download address on the service `base` for a token; empty unless `base` is https.
    static QString downloadAddress(const QString& base, const QString& token, const QString& meetingId,
                                   const QString& downloadUrl);

public slots:
    void on_download_clicked();
    void handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void onToken(const HttpAnswer& answer);

    std::unique_ptr<Ui::MeetSummaryItem> ui;
    HttpRequrest* m_request = nullptr; // child: a token answer after the row is gone is dropped with it
    AnswerRoutes m_answers{QStringLiteral("MeetSummaryItem")};
    QString m_summaryName;
    QString m_downloadUrl;
    QString m_meetingId;
};

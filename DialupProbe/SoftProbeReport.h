#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class HttpRequrest;

// Latency reports of four user operations (login, starting, joining and booking a meeting): each
// measurement goes to the probe SDK as two short process messages and to the service as one alarm
// record. Measurements of 30 s or longer are dropped. GUI thread only.
class SoftProbeReport : public QObject
{
    Q_OBJECT
public:
    // ProbeEvent: the measured operations.
    enum ProbeEvent { ProbeLogin = 0, ProbeStartMeeting = 1, ProbeJoinMeeting = 2, ProbeBookMeeting = 3 };

    static SoftProbeReport* instance();

    // `clock` gives the time of the measurements; an empty one is the local time.
    explicit SoftProbeReport(QObject* parent = nullptr, std::function<QDateTime()> clock = {});
    ~SoftProbeReport() override;

    void init(QString account, QString xlocation);
    void exitProbe();
    void beginEvent(int event);
    void endEvent(int event, QString status, QString exceptionCode, QString exceptionMsg);
    void removeEvent(int event);
    void addTraceId(QString traceId);
    void restartEvent(int event);
    QDateTime beginTime(int event);
    void eventInfo(QString& code, QString& name, int event);

    void dataEventBeforeReport(int event, QString beginTime, QString beginSeconds, QStringList traceIds);
    void dataEventAfterReport(int event, QString endTime, QString status, QString exceptionCode, QString exceptionMsg,
                              QStringList traceIds);
    void postAlarmInfo(int event, QString beginTime, QString endTime, QString status, QString exceptionCode,
                       QString exceptionMsg, QStringList traceIds);

    // The bytes handed to the probe SDK for a text: GBK (the SDK's encoding for every text).
    static QByteArray toGbk(const QString& text);

    QStringList pendingTraceIds() const { return traceIds; }

private:
    QDateTime now() const;

    QString account;
    HttpRequrest* request = nullptr;
    QString applicationCode;
    QString xlocation;
    QMap<int, QDateTime> beginTimes;
    QStringList traceIds;
    std::function<QDateTime()> m_clock;
};

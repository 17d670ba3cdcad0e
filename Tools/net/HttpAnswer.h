#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVariantMap>

// One answer of the service as a page reads it, made from what HttpRequrest delivers: the code (0 for
// HTTP 200, else the HTTP status, or -1 when the transfer failed), the body parsed once, the tag and the
// request's option map. A body that is not JSON reads as an empty object; a bare JSON array is put under
// "data", where list answers keep their rows.
class HttpAnswer
{
public:
    HttpAnswer(int code, const QByteArray& body, const QString& tag, const QVariantMap& options);

    int code() const { return m_code; }
    bool ok() const { return m_code == 0; }
    const QString& tag() const { return m_tag; }
    bool is(const QString& tag) const { return m_tag == tag; }
    const QVariantMap& options() const { return m_options; }
    const QByteArray& raw() const { return m_raw; }

    // The parsed body; `isJson()` tells whether the body was JSON at all.
    const QJsonObject& json() const { return m_json; }
    bool isJson() const { return m_isJson; }
    // The service's "msg" and "code" as text ("" when missing or not text).
    QString msg() const;
    QString serviceCode() const;
    // "msg" as a log line takes it: a number or a boolean as text too.
    QString loggedMsg() const;
    // "code" as a log line and a code comparison take it: a number as text too.
    QString serviceCodeText() const;
    // The body names a service code other than 0 (as text or number): a refusal even under HTTP 200.
    bool refusedByService() const;
    // The "data" member, and its object and array forms (empty when it is something else).
    QJsonValue data() const { return m_json.value(QStringLiteral("data")); }
    QJsonArray dataArray() const { return data().toArray(); }
    // The request's trace id ("_uuid_").
    QString traceId() const;
    // A transfer failure (-1) or a status the request layer answers itself (401 to 404).
    bool toldByRequestLayer() const { return m_code == -1 || (m_code >= 401 && m_code <= 404); }
    // The request was quiet ("_net_failed_hide_"): its failure is not shown to the user.
    bool hidden() const;

private:
    int m_code;
    QString m_tag;
    QVariantMap m_options;
    QByteArray m_raw;
    QJsonObject m_json;
    bool m_isJson = false;
};

/*
 * Parses an answer's body once in the constructor and reads the service's fields from that object,
 * so a body that is not JSON simply yields empty texts and no refusal.
 */
#include "Tools/net/HttpAnswer.h"

#include "Tools/net/RequestOptions.h"

#include <QJsonDocument>

HttpAnswer::HttpAnswer(int code, const QByteArray& body, const QString& tag, const QVariantMap& options)
    : m_code(code), m_tag(tag), m_options(options), m_raw(body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    m_isJson = !document.isNull();
    if (document.isObject())
        m_json = document.object();
    else if (document.isArray())
        m_json.insert(QStringLiteral("data"), document.array());
}

QString HttpAnswer::msg() const { return m_json.value(QStringLiteral("msg")).toString(); }

QString HttpAnswer::serviceCode() const { return m_json.value(QStringLiteral("code")).toString(); }

// toString() on a JSON number gives an empty text; the way through QVariant turns 7 into "7".
QString HttpAnswer::loggedMsg() const { return m_json.value(QStringLiteral("msg")).toVariant().toString(); }

QString HttpAnswer::serviceCodeText() const { return m_json.value(QStringLiteral("code")).toVariant().toString(); }

bool HttpAnswer::refusedByService() const
{
    const QJsonValue code = m_json.value(QStringLiteral("code"));
    if (code.isUndefined() || code.isNull())
        return false;
    // Both "0" and 0 mean accepted. A value that is neither text nor a whole number, such as true,
    // falls back to -1 and counts as refused.
    return code.isString() ? code.toString() != QLatin1String("0") : code.toInt(-1) != 0;
}

QString HttpAnswer::traceId() const { return m_options.value(RequestOption::TraceId).toString(); }

bool HttpAnswer::hidden() const { return m_options.value(RequestOption::HideFailure).toBool(); }

/*
 * Runs an answer through the route chosen by its tag. Routes are built through chained setters
 * that each return the same Route, and dispatch() then only reads them. It checks currency first,
 * then enables the widget, then either calls the handler or logs, shows and passes on the failure.
 */
#include "Tools/net/AnswerRoutes.h"

#include "QsLog/Logger.h"
#include "Tools/net/AnswerFailure.h"
#include "Tools/net/AnswerSequence.h"
#include "Tools/net/HttpAnswer.h"

AnswerRoutes::Route& AnswerRoutes::Route::shows(Show what, QWidget* over, const QString& buttonText)
{
    show = what;
    parent = over;
    button = buttonText;
    return *this;
}

AnswerRoutes::Route& AnswerRoutes::Route::onFailure(Handler step)
{
    failureStep = std::move(step);
    return *this;
}

AnswerRoutes::Route& AnswerRoutes::Route::handlesFailures()
{
    handlesFailure = true;
    show = Nothing;
    return *this;
}

AnswerRoutes::Route& AnswerRoutes::Route::logsFailure(int level)
{
    logged = true;
    logLevel = level;
    return *this;
}

AnswerRoutes::Route& AnswerRoutes::Route::logsUntoldFailure()
{
    // Leaves logLevel alone, so a level given earlier to logsFailure() still applies.
    logged = true;
    loggedUntoldOnly = true;
    return *this;
}

AnswerRoutes::Route& AnswerRoutes::Route::enables(QWidget* widget)
{
    enabled = widget;
    return *this;
}

AnswerRoutes::Route& AnswerRoutes::Route::currentBy(const AnswerSequence& sequence)
{
    // The lambda keeps the sequence's address, so the sequence must outlive the route.
    const AnswerSequence* stamps = &sequence;
    staleKey = sequence.key();
    return currentWhen([stamps](const QVariantMap& options) { return stamps->isCurrent(options); });
}

AnswerRoutes::Route& AnswerRoutes::Route::currentWhen(Currency isCurrent)
{
    currency = std::move(isCurrent);
    return *this;
}

AnswerRoutes::Route& AnswerRoutes::Route::whenStale(Handler step)
{
    staleStep = std::move(step);
    return *this;
}

AnswerRoutes::Route& AnswerRoutes::on(const QString& tag, Handler handler)
{
    Route route;
    route.tag = tag;
    route.handler = std::move(handler);
    m_routes.append(route);
    // Finish chaining on the returned reference before the next on(), since appending to the QList
    // may move its routes.
    return m_routes.last();
}

AnswerRoutes::Route& AnswerRoutes::otherwise(Handler handler)
{
    // Starts from a fresh Route, so a second call discards the first fallback's settings.
    m_otherwise = Route();
    m_otherwise.handler = std::move(handler);
    m_hasOtherwise = true;
    return m_otherwise;
}

const AnswerRoutes::Route* AnswerRoutes::find(const QString& tag) const
{
    for (const Route& route : m_routes) {
        if (route.tag == tag)
            return &route;
    }
    return m_hasOtherwise ? &m_otherwise : nullptr;
}

bool AnswerRoutes::dispatch(int code, const QByteArray& body, const QString& tag, const QVariantMap& options) const
{
    return dispatch(HttpAnswer(code, body, tag, options));
}

bool AnswerRoutes::dispatch(const HttpAnswer& answer) const
{
    const Route* route = find(answer.tag());
    if (!route)
        return false;
    if (route->currency && !route->currency(answer.options())) {
        if (route->staleStep) {
            route->staleStep(answer);
            return false;
        }
        // With name Page, tag list, key seq and number 3 this logs: Page: answer "list" of a
        // superseded request dropped (seq 3).
        APP_LOG(LOG_INFO, QStringLiteral("%1: answer \"%2\" of a superseded request dropped%3")
                              .arg(m_name, answer.tag(),
                                   route->staleKey.isEmpty() ? QString()
                                                             : QStringLiteral(" (%1 %2)").arg(route->staleKey, answer.options().value(route->staleKey).toString())));
        return false;
    }
    // Comes after the stale check, so a superseded answer cannot enable the widget while the newer
    // request is still out.
    if (route->enabled)
        route->enabled->setEnabled(true);
    if (answer.ok() || route->handlesFailure) {
        // A route without a handler still counts as having taken the answer.
        if (route->handler)
            route->handler(answer);
        return true;
    }
    if (route->logged && !(route->loggedUntoldOnly && answer.toldByRequestLayer()))
        APP_LOG(route->logLevel, answer.loggedMsg());
    // Null once the parent widget is destroyed; AnswerFailure then falls back to the host window.
    QWidget* parent = route->parent.data();
    switch (route->show) {
    case Nothing:
        break;
    case Box:
        AnswerFailure::showBox(answer, parent, route->button);
        break;
    case BoxText:
        AnswerFailure::showBoxText(answer, parent, route->button);
        break;
    case BoxAlways:
        AnswerFailure::showBoxAlways(answer, parent, route->button);
        break;
    case Toast:
        AnswerFailure::showToast(answer, parent);
        break;
    }
    // Runs even when AnswerFailure skipped the box or toast, since its result is not read.
    if (route->failureStep)
        route->failureStep(answer);
    return true;
}

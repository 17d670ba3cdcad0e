#pragma once

#include "QsLog/Logger.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <functional>

class AnswerSequence;
class HttpAnswer;

// A page's answers, declared once: each tag names the member that reads its answer, what a failed
// answer shows the user, and how an answer of a superseded request is told (by an AnswerSequence, or a
// ListPager through currentWhen). The page's answer slot then reduces to one dispatch:
//
//     m_answers.on(kTagDetail, this, &MeetCollect::handleDetail).shows(AnswerRoutes::BoxText).currentBy(m_detailAnswers);
//     m_answers.on(QString(), this, &MeetCollect::handleList).currentWhen(pagerIsCurrent).onFailure(pagerFailed);
//     void MeetCollect::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap option)
//     {
//         m_answers.dispatch(code, body, tag, option);
//     }
//
// A dispatched answer goes through these steps, in order:
//   1. the route of its tag is found (else the `otherwise()` route, else the answer is dropped);
//   2. a stale answer (its request superseded) is dropped with a log line (or the route's whenStale
//      step in its place): no box, no handler;
//   3. the route's `enables` widget is enabled again;
//   4. a failed answer (HTTP not 200 or a transfer failure) is logged when the route asks, shown as the
//      route says (AnswerFailure: skipped where the request layer told the user already or the request
//      was quiet), then given to the route's onFailure step, if any; the handler is not called;
//   5. an answer that came through reaches the handler.
// A route whose handler reads failures itself (its own box, its own wording) says `handlesFailures()`.
class AnswerRoutes
{
public:
    // What a failed answer shows the user before the route's onFailure step.
    enum Show {
        Nothing,   // the page tells the user itself, or nobody is told
        Box,       // AnswerFailure::showBox: the service's "msg" in the box's title line
        BoxText,   // AnswerFailure::showBoxText: the "msg" in the box's text line
        BoxAlways, // AnswerFailure::showBoxAlways: also for failures the request layer told already
        Toast,     // AnswerFailure::showToast
    };
    using Handler = std::function<void(const HttpAnswer&)>;
    using Currency = std::function<bool(const QVariantMap&)>;

    class Route
    {
    public:
        // What a failure shows, over `parent` (the shell's window without one), with `button` as the
        // box's button text ("确认" without one).
        Route& shows(Show show, QWidget* parent = nullptr, const QString& button = QString());
        // The page's own steps after a failure was shown (clear a field, end a pager's request).
        Route& onFailure(Handler step);
        // Failed answers reach the handler too, nothing is shown for them: the handler tells the user.
        Route& handlesFailures();
        // A failure is logged with the answer's "msg" before anything is shown, at error level unless the
        // page logs its failures at another.
        Route& logsFailure(int level = LOG_ERROR);
        // The same, but only for failures the request layer has not told the user of already (a transfer
        // failure, 401 to 404): those it logged itself.
        Route& logsUntoldFailure();
        // `widget`, kept off while the request was out, is enabled again by every current answer of the
        // route (came through or failed), before anything else happens.
        Route& enables(QWidget* widget);
        // An answer is current only when `sequence` stamped its request last.
        Route& currentBy(const AnswerSequence& sequence);
        // An answer is current only when `isCurrent` says so of its option map (a pager's generation).
        Route& currentWhen(Currency isCurrent);
        // The page's own step for a stale answer (its own log line), in place of the routes' log line.
        Route& whenStale(Handler step);

    private:
        friend class AnswerRoutes;
        QString tag;
        Handler handler;
        Handler failureStep;
        Handler staleStep;
        Currency currency;
        QString staleKey;
        QPointer<QWidget> parent;
        QPointer<QWidget> enabled;
        QString button;
        Show show = Box;
        bool handlesFailure = false;
        bool logged = false;
        bool loggedUntoldOnly = false;
        int logLevel = LOG_ERROR;
    };

    // `name` heads the routes' log lines (the page's class name).
    explicit AnswerRoutes(const QString& name = QString()) : m_name(name) {}

    // The route of answers tagged `tag` ("" for requests sent without a tag). By default a failure
    // shows the box (Box) and every answer is current. A tag routed twice keeps its first route.
    Route& on(const QString& tag, Handler handler);
    template <class Owner>
    Route& on(const QString& tag, Owner* owner, void (Owner::*member)(const HttpAnswer&))
    {
        return on(tag, [owner, member](const HttpAnswer& answer) { (owner->*member)(answer); });
    }
    // The route of every tag not routed by on(); without one such answers are dropped.
    Route& otherwise(Handler handler = Handler());
    template <class Owner>
    Route& otherwise(Owner* owner, void (Owner::*member)(const HttpAnswer&))
    {
        return otherwise([owner, member](const HttpAnswer& answer) { (owner->*member)(answer); });
    }

    // Carries the answer through the steps above; whether a route took it (false: no route, or stale).
    bool dispatch(const HttpAnswer& answer) const;
    bool dispatch(int code, const QByteArray& body, const QString& tag, const QVariantMap& options) const;

private:
    const Route* find(const QString& tag) const;

    QString m_name;
    QList<Route> m_routes;
    Route m_otherwise;
    bool m_hasOtherwise = false;
};

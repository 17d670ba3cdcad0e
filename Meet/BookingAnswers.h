#pragma once

#include "Tools/net/AnswerRoutes.h"
#include "Tools/net/AnswerSequence.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

class RequestOptions;

// The answers a booking form reads (the video meeting's and the seminar's): the detail that loads a booked
// or ended meeting into it, and the answers of its create and modify requests. The form loads and resets
// through it, so a detail answer of an earlier load, or of a load before a reset, is dropped with the
// form's log line; every failure goes to the form's failure step, which tells the user itself.
class BookingAnswers
{
public:
    struct Steps
    {
        AnswerRoutes::Handler detail;   // the loaded meeting's detail
        AnswerRoutes::Handler created;  // the new booking was taken
        AnswerRoutes::Handler modified; // the change was taken
        AnswerRoutes::Handler failed;   // any failed answer, the detail's too
    };

    static const QString& detailTag();
    static const QString& createTag();
    static const QString& modifyTag();

    // `form` names the form in the log lines ("MeetData", "MeetSeminar").
    BookingAnswers(const QString& form, const Steps& steps);

    // Marks the options of the detail request that loads `meetingId`: the loads before it go stale.
    RequestOptions& load(RequestOptions& options, const QString& meetingId);
    // The form was reset: the detail of the load before goes stale.
    void reset();

    bool dispatch(int code, const QByteArray& body, const QString& tag, const QVariantMap& options) const;

    // A booking was taken: the booking window closes (the form then sends the user to the agenda).
    static void closeBookingWindow();

private:
    bool isCurrentLoad(const QVariantMap& options) const;

    QString m_form;
    QString m_loaded;
    AnswerSequence m_loads{QStringLiteral("_booking_load_")};
    AnswerRoutes m_routes;
};

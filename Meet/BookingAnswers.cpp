/*
 * Routes the answers of a booking form's detail, create and modify requests to the form's steps.
 * load() stamps a detail request and remembers its meeting, and isCurrentLoad() later checks that
 * stamp; create and modify answers carry no such check.
 */
#include "Meet/BookingAnswers.h"

#include "Meet/HomeMeetPage.h"
#include "Meet/Meet.h"
#include "QsLog/Logger.h"
#include "Tools/net/RequestOptions.h"

namespace {
// The meeting a detail request loads, for the log line of a dropped answer.
const QString kBookingAnswersOptionMeeting = QStringLiteral("_booking_meeting_");
// The booking window's place among the meeting page's panels.
constexpr int kBookingPanel = 3;
} // namespace

const QString& BookingAnswers::detailTag()
{
    static const QString tag = QStringLiteral("DETAIL");
    return tag;
}

const QString& BookingAnswers::createTag()
{
    static const QString tag = QStringLiteral("BOOKING_MEET_NEW");
    return tag;
}

const QString& BookingAnswers::modifyTag()
{
    static const QString tag = QStringLiteral("BOOKING_MEET");
    return tag;
}

// The detail route's check captures this object, so it must stay at its address while answers can
// arrive.
BookingAnswers::BookingAnswers(const QString& form, const Steps& steps) : m_form(form), m_routes(form)
{
    // The form shows every failure in its own box and reports the failed bookings.
    m_routes.on(detailTag(), steps.detail)
        .currentWhen([this](const QVariantMap& options) { return isCurrentLoad(options); })
        .shows(AnswerRoutes::Nothing)
        .onFailure(steps.failed);
    m_routes.on(createTag(), steps.created).shows(AnswerRoutes::Nothing).onFailure(steps.failed);
    m_routes.on(modifyTag(), steps.modified).shows(AnswerRoutes::Nothing).onFailure(steps.failed);
}

RequestOptions& BookingAnswers::load(RequestOptions& options, const QString& meetingId)
{
    // Stamping makes this the current load, so two quick loads leave only the second one's answer
    // acceptable.
    m_loaded = meetingId;
    return options.set(kBookingAnswersOptionMeeting, meetingId).stamp(m_loads);
}

void BookingAnswers::reset()
{
    m_loads.invalidate();
    m_loaded.clear();
}

bool BookingAnswers::isCurrentLoad(const QVariantMap& options) const
{
    // The stamp alone is not enough: an empty meeting id, as after reset(), also refuses the
    // answer.
    if (m_loads.isCurrent(options) && !m_loaded.isEmpty())
        return true;
    // Arguments fill the markers by number, so the form's name, passed last, is printed first.
    APP_LOG(LOG_INFO, QStringLiteral("[BOOK_MEETING][%3] detail of %1 dropped: the form holds %2 now")
                          .arg(options.value(kBookingAnswersOptionMeeting).toString(), m_loaded, m_form));
    return false;
}

bool BookingAnswers::dispatch(int code, const QByteArray& body, const QString& tag, const QVariantMap& options) const
{
    return m_routes.dispatch(code, body, tag, options);
}

void BookingAnswers::closeBookingWindow()
{
    // Without a meeting page there is nothing to close.
    if (Meet* meet = HomeMeetPage::get())
        meet->closeWidget(kBookingPanel);
}

#include "Tools/calendar/Calendar.h"
#include "ui_Calendar.h"

#include "Tools/calendar/CalendarClock.h"
#include "Tools/calendar/MeetDate.h"
#include "Tools/calendar/MeetTime.h"
#include "Tools/calendar/PreMeetDate.h"
#include "Tools/util/AppResources.h"
#include "Tools/widgets/TipsDlg.h"

#include <QApplication>
#include <QHoverEvent>
#include <QLocale>
#include <QMouseEvent>

namespace {
const QString DateFormat = QStringLiteral("yyyy-MM-dd");
const QString MonthWriteFormat = QStringLiteral("yyyy-MM");
const QString MonthReadFormat = QStringLiteral("yyyy-M");
const QString TimeFormat = QStringLiteral("hh:mm");
}

Calendar::Calendar(QWidget* parent, QDate date, int mode)
    : QWidget(parent), ui(std::make_unique<Ui::Calendar>()), m_bookingDate(date), m_anchor(parent)
{
    initAppResources();
    setupMode(mode);
}

Calendar::~Calendar() = default;

QDate Calendar::parseDateText(const QString& text)
{
    QString t = text;
    return QDate::fromString(t.replace(QLatin1Char('/'), QLatin1Char('-')), DateFormat);
}

QDate Calendar::parseMonthText(const QString& text)
{
    QString t = text;
    return QDate::fromString(t.replace(QLatin1Char('/'), QLatin1Char('-')), MonthReadFormat);
}

QTime Calendar::parseTimeText(const QString& text) { return QTime::fromString(text, TimeFormat); }

void Calendar::setupMode(int mode)
{
    m_mode = mode;
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    switch (mode) {
    case DateMode:
        m_dayPopup = new MeetDate(this, CalendarClock::today());
        m_dayPopup->setObjectName(QStringLiteral("dayPopup"));
        m_dayPopup->hide();
        connect(m_dayPopup, &MeetDate::clickedSignal, this, &Calendar::dateClickedSlot);
        connect(m_dayPopup, &MeetDate::hideSignal, this, &Calendar::resetHover);
        setIcon(QStringLiteral(":/calendar.png"), tr("日期"));
        break;
    case MonthMode: {
        QDate month = parseMonthText(text());
        if (!month.isValid())
            month = CalendarClock::today();
        m_monthPopup = new PreMeetDate(this, month);
        m_monthPopup->hide();
        connect(m_monthPopup, &PreMeetDate::clickedSignal, this, &Calendar::preDateClickedSlot);
        connect(m_monthPopup, &PreMeetDate::hideSignal, this, &Calendar::resetHover);
        setIcon(QStringLiteral(":/calendar.png"), tr("日期选择"));
        break;
    }
    case TimeMode:
        m_timePopup = new MeetTime(this, CalendarClock::now().addSecs(DefaultLeadSecs).time());
        m_timePopup->setObjectName(QStringLiteral("timePopup"));
        m_timePopup->hide();
        connect(m_timePopup, &MeetTime::signalHourChanged, this, &Calendar::onHourChanged);
        connect(m_timePopup, &MeetTime::signalMinuteChanged, this, &Calendar::onMinuteChanged);
        connect(m_timePopup, &MeetTime::clickedSignal, this, &Calendar::timeClickedSlot);
        connect(m_timePopup, &MeetTime::hideSignal, this, &Calendar::resetHover);
        setIcon(QStringLiteral(":/clock.png"), tr("时间"));
        break;
    default:
        break;
    }
    ui->lineEdit->setStyleSheet(
        QStringLiteral("background-color:transparent;border:none;font-size: 14px;font-weight: 400;"
                       "color: rgba(29, 35, 65, 1);line-height: 22px;padding-left:8px;"));
    QPalette palette = ui->lineEdit->palette();
    palette.setColor(QPalette::PlaceholderText, QColor(142, 152, 180));
    ui->lineEdit->setPalette(palette);
    // A click on the text reaches the field, which opens the popup.
    ui->lineEdit->setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

void Calendar::setIcon(const QString& path, const QString& placeholder)
{
    ui->pushButton->setStyleSheet(
        QStringLiteral("QPushButton{border-image:url(%1);background:transparent;border:none;}").arg(path));
    ui->lineEdit->setPlaceholderText(placeholder);
}

void Calendar::setText(const QString& text) { ui->lineEdit->setText(text); }

QString Calendar::text() const { return ui->lineEdit->text(); }

void Calendar::setDate(QDate date) { m_bookingDate = date; }

void Calendar::setMinimumDate(QDate date)
{
    if (m_dayPopup)
        m_dayPopup->setMinimumDate(date);
}

void Calendar::setTime(QTime time) { m_bookingTime = time; }

void Calendar::setAnchor(QWidget* anchor) { m_anchor = anchor; }

void Calendar::hidePopups()
{
    if (m_dayPopup)
        m_dayPopup->hide();
    if (m_monthPopup)
        m_monthPopup->hide();
    if (m_timePopup)
        m_timePopup->hide();
}

QDate Calendar::date() const { return m_dayPopup ? m_dayPopup->selectedDate() : CalendarClock::today(); }

QTime Calendar::time() const { return m_timePopup ? m_timePopup->time() : CalendarClock::currentTime(); }

void Calendar::on_pushButton_clicked()
{
    const QPoint origin = ui->pushButton->mapToGlobal(QPoint(0, 0));
    if (m_dayPopup) {
        const QDate date = parseDateText(text());
        if (date.isValid()) {
            m_dayPopup->setDate(date, true);
        } else {
            const QDateTime now = CalendarClock::now();
            QDate mark = now.date();
            // An unset booking time counts as now.
            const int sinceBooking = m_bookingTime.isValid() ? m_bookingTime.secsTo(now.time()) : 0;
            if (sinceBooking < MinimumLeadSecs) {
                // After 23:30 the default start is tomorrow: offer that day.
                const QDateTime start = now.addSecs(DefaultLeadSecs);
                m_bookingTime = start.time();
                mark = start.date();
            }
            m_dayPopup->setDate(mark, true);
        }
        m_dayPopup->move(origin + QPoint(-135, 35));
        m_dayPopup->show();
    } else if (m_monthPopup) {
        m_monthPopup->setDate(parseMonthText(text()));
        m_monthPopup->move(origin + QPoint(-250, 35));
        m_monthPopup->show();
    } else if (m_timePopup) {
        m_timePopup->setTime(parseTimeText(text()));
        m_timePopup->move(origin + QPoint(-137, 35));
        m_timePopup->show();
    }
}

void Calendar::showToast(const QString& text)
{
    auto* toast = new TipsDlg(text, m_anchor);
    toast->show();
}

void Calendar::remarkTextDate()
{
    QDate date = parseDateText(text());
    if (!date.isValid())
        date = CalendarClock::today();
    m_dayPopup->setDate(date, true);
    m_dayPopup->update();
}

void Calendar::dateClickedSlot()
{
    if (!m_dayPopup)
        return;
    const QDate picked = m_dayPopup->selectedDate();
    const QDateTime now = CalendarClock::now();
    const qint64 days = now.date().daysTo(picked);
    if (days < 0) {
        showToast(tr("预约会议开始时间不得早于当前时间"));
        remarkTextDate();
        return;
    }
    if (days >= BookingWindowDays) {
        showToast(tr("预约会议开始时间需在一年内，请重新选择"));
        remarkTextDate();
        return;
    }
    if (days == 0) {
        // A start in the past is refused; one too close to now is only a warning here, the time field
        // corrects it.
        if (m_bookingTime.isValid() && QDateTime(picked, m_bookingTime) < now) {
            showToast(tr("预约会议开始时间不得早于当前时间"));
            remarkTextDate();
            return;
        }
        const qint64 lead = m_bookingTime.isValid() ? now.secsTo(QDateTime(picked, m_bookingTime)) : 0;
        if (lead < MinimumLeadSecs)
            showToast(tr("预约会议时差过小，请重新选择"));
    }
    setText(QLocale::c().toString(picked, DateFormat));
    emit timeChanged();
}

void Calendar::preDateClickedSlot()
{
    if (!m_monthPopup)
        return;
    setText(QLocale::c().toString(m_monthPopup->selectedDate(), MonthWriteFormat));
    emit timeChanged();
}

void Calendar::writeTimeText(QTime time) { setText(QLocale::c().toString(time, TimeFormat)); }

QTime Calendar::textTimeOrDefault() const
{
    const QTime time = parseTimeText(text());
    return time.isValid() ? time : CalendarClock::now().addSecs(DefaultLeadSecs).time();
}

void Calendar::onHourChanged(int hour) { writeTimeText(QTime(hour, textTimeOrDefault().minute())); }

void Calendar::onMinuteChanged(int minute) { writeTimeText(QTime(textTimeOrDefault().hour(), minute)); }

void Calendar::correctTime()
{
    m_timeAccepted = false;
    const QDateTime start = CalendarClock::now().addSecs(DefaultLeadSecs);
    m_timePopup->setTime(start.time());
    writeTimeText(start.time());
    if (start.date() != m_bookingDate) {
        m_bookingDate = start.date();
        emit bookingDateMoved(m_bookingDate);
    }
}

void Calendar::timeClickedSlot()
{
    if (!m_timePopup)
        return;
    const QTime picked = m_timePopup->time();
    const QDateTime now = CalendarClock::now();
    // Only a booking on a day that has begun can start too early.
    if (m_bookingDate.isValid() && m_bookingDate <= now.date()) {
        const QDateTime start(m_bookingDate, picked);
        if (picked.isValid() && start < now) {
            showToast(tr("预约会议开始时间不得早于当前时间"));
            correctTime();
            return;
        }
        const qint64 lead = picked.isValid() ? now.secsTo(start) : 0;
        if (lead < MinimumLeadSecs) {
            showToast(tr("预约会议时差过小，请重新选择"));
            correctTime();
            return;
        }
    }
    writeTimeText(picked);
    emit timeChanged();
}

void Calendar::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    on_pushButton_clicked();
}

void Calendar::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    ui->widget->setStyleSheet(
        QStringLiteral("QWidget#widget{border-radius: 4px;border: 1px solid rgba(142,152,180,0.5000);}"));
}

void Calendar::resetHover()
{
    ui->widget->setAttribute(Qt::WA_UnderMouse, false);
    QHoverEvent leave(QEvent::HoverLeave, QPointF(16, 56), QPointF(0, 0));
    QApplication::sendEvent(ui->widget, &leave);
}

/*
 * Keeps a time in step with two wheels, one for hours and one for minutes. A wheel's index is the
 * hour or minute itself, so no conversion is needed in either direction. Each turn updates the
 * held time and is passed on at once, while closing the popup reports that the choice is finished.
 */
#include "Tools/calendar/MeetTime.h"

#include "Tools/calendar/StringWheelWidget.h"

#include <QHBoxLayout>
#include <QMouseEvent>

namespace {
QStringList twoDigitNumbers(int count)
{
    QStringList list;
    // Padded to two digits, so 7 becomes 07 and the position in the list equals the number.
    for (int i = 0; i < count; ++i)
        list << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    return list;
}
}

MeetTime::MeetTime(QWidget* parent, QTime time) : QDialog(parent), m_time(time)
{
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    initUi();
    setFixedSize(162, 280);
    // A click on a wheel item is not taken by the wheel on release: it arrives here and closes.
    installEventFilter(this);
}

void MeetTime::initUi()
{
    setStyleSheet(QStringLiteral("background-color:white;border: 1px solid #C6CBD9;border-radius: 4px;"));
    auto* layout = new QHBoxLayout(this);
    const QString wheelStyle = QStringLiteral(
        "AbstractWheelWidget{background-color:white;color:rgba(29, 35, 65, 1);border:0px white;font-size:14px;}");
    m_hourWheel = new StringWheelWidget(false);
    m_minuteWheel = new StringWheelWidget(false);
    m_hourWheel->setEntries(twoDigitNumbers(24));
    m_minuteWheel->setEntries(twoDigitNumbers(60));
    for (StringWheelWidget* wheel : {m_hourWheel, m_minuteWheel}) {
        wheel->setStyleSheet(wheelStyle);
        // The wheels are made without a parent; adding them to the layout makes the dialog their
        // owner.
        layout->addWidget(wheel);
    }
    // Set after the entries, so the index has a list to refer to, and before the connections, so
    // the starting position is not reported as a change.
    m_hourWheel->setCurrentIndex(m_time.hour());
    m_minuteWheel->setCurrentIndex(m_time.minute());
    connect(m_hourWheel, &AbstractWheelWidget::indexChanged, this, &MeetTime::hourChanged);
    connect(m_minuteWheel, &AbstractWheelWidget::indexChanged, this, &MeetTime::miniteChanged);
}

void MeetTime::setTime(QTime time)
{
    m_time = time;
    m_hourWheel->setCurrentIndex(time.hour());
    m_minuteWheel->setCurrentIndex(time.minute());
}

void MeetTime::hourChanged(int hour)
{
    // An invalid QTime returns -1 for its minute, so qMax turns it into 0: hour 9 on an invalid
    // time gives 09:00. Seconds are dropped.
    m_time = QTime(hour, qMax(0, m_time.minute()), 0);
    emit signalHourChanged(hour);
}

void MeetTime::miniteChanged(int minute)
{
    m_time = QTime(qMax(0, m_time.hour()), minute, 0);
    emit signalMinuteChanged(minute);
}

bool MeetTime::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        close();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void MeetTime::closeEvent(QCloseEvent* event)
{
    // The base class hides a visible dialog here, so hideSignal goes out before clickedSignal. A
    // click outside the popup also closes it and so reports the held time.
    QDialog::closeEvent(event);
    emit clickedSignal();
}

void MeetTime::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    emit hideSignal();
}

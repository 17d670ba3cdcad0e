#pragma once

#include <QDialog>
#include <QTime>

class StringWheelWidget;

// The time popup of a time field: an hour wheel and a minute wheel. A left click picks and closes;
// every close reports the held time through clickedSignal().
class MeetTime : public QDialog
{
    Q_OBJECT
public:
    MeetTime(QWidget* parent, QTime time);

    // Stores the time and turns the wheels to it.
    void setTime(QTime time);
    QTime time() const { return m_time; }
    StringWheelWidget* hourWheel() const { return m_hourWheel; }
    StringWheelWidget* minuteWheel() const { return m_minuteWheel; }

signals:
    void signalHourChanged(int hour);
    void signalMinuteChanged(int minute);
    void clickedSignal();
    void hideSignal();

public slots:
    void hourChanged(int hour);
    void miniteChanged(int minute);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void initUi();

    QTime m_time;
    StringWheelWidget* m_hourWheel = nullptr;
    StringWheelWidget* m_minuteWheel = nullptr;
};

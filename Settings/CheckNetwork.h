#pragma once

#include "Main/NetworkDetection.h"
#include "Tools/widgets/MDialogBase.h"

#include <QElapsedTimer>
#include <QPoint>
#include <QPointer>
#include <QTimer>

namespace Ui {
class CheckNetwork;
}
class QLabel;
class QTcpSocket;

// The six-row network check: one row a second turns from pending to checking to its result, then an
// overall verdict. Rows 2 to 4 and the verdict follow the network detector's status at the third second;
// rows 5 and 6 show the measured name lookup time of the service's host and the time to connect to the
// service, or "--" when that could not be measured.
class CheckNetwork : public MDialogBase
{
    Q_OBJECT
public:
    explicit CheckNetwork(QWidget* parent = nullptr);
    ~CheckNetwork() override;

    void setPopupLayout(bool popup);
    // 0 idle, 1 checking, 2 good, 3 bad.
    void setOverallState(int state);
    // Rows 1 to 6; 0 pending, 1 checking, 2 good, 3 bad.
    void setRowState(int row, int state);

    // The measurements of the running check: milliseconds, or -1 while unknown or failed.
    qint64 lookupMs() const { return m_lookupMs; }
    qint64 connectMs() const { return m_connectMs; }
    bool measurementsDone() const { return m_measuring == 0; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private slots:
    void on_pushButton_start_clicked();
    void on_pushButton_dect_clicked();
    void on_pushButton_exit_clicked();
    void on_pushButton_closeDect_clicked();
    void on_pushButton_restart_clicked();
    void on_pushButton_close_clicked();
    void on_pushButton_down_clicked(bool checked);
    void tick();

private:
    QLabel* resultLabel(int row) const;
    void resetRows();
    void stopCheck();
    // Starts the timer and the measurements of a new check.
    void startCheck();
    void startMeasurements();
    void connectTo(const QString& address, quint16 port);
    void finishMeasurement(qint64* target, qint64 value);

    Ui::CheckNetwork* ui;
    QPoint pressPos;
    bool popupLayout = false;
    bool connected = true;
    QTimer timer;
    int step = 1;
    int result = 2;

    int m_generation = 0;  // measurements of an earlier check are ignored
    int m_measuring = 0;   // measurements still running
    int m_lookupId = -1;
    qint64 m_lookupMs = -1;
    qint64 m_connectMs = -1;
    QElapsedTimer m_clock;
    QPointer<QTcpSocket> m_socket;
};

#pragma once

#include <QMetaType>
#include <QObject>

// The client's view of whether the network is reachable.
enum NetStatus { NetConnected = 0, NetDisconnected = 1 };
Q_DECLARE_METATYPE(NetStatus)

class QTimerEvent;

// Holds the network status and announces every change: logs it, records it in the network event log
// and, when the network is back, uploads that log. The main window creates one for the program and keeps
// it in DataCenter. While started, a 2 s timer compares the network interfaces' state with the last one
// reported (no traffic); nothing starts it at present.
class NetworkDetection : public QObject
{
    Q_OBJECT
public:
    explicit NetworkDetection(QObject* parent = nullptr);

    void onNetworkChanged(bool online);
    void startDetection();
    void stopDetection();
    // Back to connected without an announcement; a "ReConnect" message box may show again.
    void resetStatus();

    NetStatus currentStatus() const { return status; }
    bool isOnline() const { return online; }
    bool isDetecting() const { return timerId != 0; }

    // True when some interface other than loopback is up and running with an address.
    static bool interfacesOnline();

signals:
    void currentStatusChanged(NetStatus status);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    bool online = true;
    int timerId = 0;
    NetStatus status = NetConnected;
};

#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>
#include <QWidget>

namespace Ui {
class SettingsNetworkProxy;
}
class HttpRequrest;
class QValidator;

// The network-proxy page: host, port and optional user and password of an HTTP proxy, and one button.
// Switching on first reaches the service through the proxy; only a proxy that worked is stored (the very
// text that was tested). Switching off asks first and removes the stored proxy. Either takes effect
// through the restart the page's box leads to; the running proxy is the one start-up read.
class SettingsNetworkProxy : public QWidget
{
    Q_OBJECT
public:
    explicit SettingsNetworkProxy(QWidget* parent = nullptr);
    ~SettingsNetworkProxy() override;

    // Refills the fields and the button from the proxy this run started with.
    void updateUI();
    // The stored form of the proxy in the fields ("Proxy/connection").
    QString connectionString() const;
    // The end of a connection test.
    void applyTestResult(bool reached);
    bool probing() const { return m_probing; }

signals:
    void signalOpenProxy(bool reached);

private slots:
    void on_control_clicked();
    void handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options);
    void on_lineEdit_host_textChanged(const QString& text);
    void on_lineEdit_port_textChanged(const QString& text);
    void httpResponse(int result);
    void on_comboBox_protocol_currentIndexChanged(int index);

private:
    void setButton(const QString& text, bool active);
    void setStatus(const QString& text, bool good);
    void refreshButton();
    void askToSwitchOff();

    Ui::SettingsNetworkProxy* ui = nullptr;
    HttpRequrest* m_request = nullptr;
    QValidator* m_portValidator = nullptr;
    QValidator* m_hostValidator = nullptr;
    bool m_probing = false;
    QString m_tested; // the connection text of the running or last test
};

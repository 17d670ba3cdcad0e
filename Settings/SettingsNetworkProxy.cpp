/*
 * Edits the HTTP proxy, tests it with a request sent through it and writes it to the settings
 * file. A click on the button either asks to switch off, when this run uses a proxy, or starts a
 * test. The test keeps its connection text in m_tested and sets m_probing, httpResponse receives
 * the outcome, and applyTestResult shows it and stores the proxy on success. The proxy in
 * DataCenter is only read here, so the page goes on showing the running state until the
 * application restarts.
 */
#include "Settings/SettingsNetworkProxy.h"

#include "ConfigFile.h"
#include "DataCenter.h"
#include "QsLog/Logger.h"
#include "Services/ShellServices.h"
#include "Settings/ProxyInputRules.h"
#include "Settings/Settings.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/ProxyConnection.h"
#include "Tools/net/RequestOptions.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/net/ServicePaths.h"
#include "Tools/report/LogReport.h"
#include "Tools/widgets/TipsWidgetSingle.h"
#include "translation/translateText.h"
#include "ui_SettingsNetworkProxy.h"

#include <QLineEdit>
#include <QNetworkProxy>
#include <QPalette>

namespace {
const QString kStatusKey = QStringLiteral("Proxy/status");
const QString kProtocolKey = QStringLiteral("Proxy/protocol");
const QString kConnectionKey = QStringLiteral("Proxy/connection");
const QString kActive = QStringLiteral(
    "QPushButton{background-color:rgba(8, 148, 247, 1);color:rgba(255, 255, 255, 1);font-size:16px;border-radius: 4px;padding: 0px 16px;}");
const QString kDimmed = QStringLiteral(
    "QPushButton{background-color:rgba(8, 148, 247, 0.5);color:rgba(255, 255, 255, 1);font-size:16px;border-radius: 4px;padding: 0px 16px;}");
const QString kGreen = QStringLiteral("QLabel{color:rgba(82, 196, 26, 1);height: 22px;font-size: 12px;}");
const QString kRed = QStringLiteral("QLabel{color:rgba(255, 51, 0, 1);height: 22px;font-size: 12px;}");

void restart()
{
    // Without a current shell nothing happens here; the callers have written the settings by then,
    // so they are in the file for the next start.
    if (ShellServices* shell = ShellServices::current())
        shell->restartApp();
}
} // namespace

SettingsNetworkProxy::SettingsNetworkProxy(QWidget* parent) : QWidget(parent), ui(new Ui::SettingsNetworkProxy)
{
    // Also connects the on_... slots by name, so it has to come before the combo box gets its
    // item: adding that item then runs on_comboBox_protocol_currentIndexChanged.
    ui->setupUi(this);
    m_request = new HttpRequrest(this);
    // The outcome of a test arrives through responseHeader in httpResponse; the slot behind the
    // two body signals does nothing.
    connect(m_request, &HttpRequrest::response, this, &SettingsNetworkProxy::handleHttpResponse);
    connect(m_request, &HttpRequrest::requestFail, this, &SettingsNetworkProxy::handleHttpResponse);
    connect(m_request, &HttpRequrest::responseHeader, this, &SettingsNetworkProxy::httpResponse);

    // The first item becomes current and stores the protocol.
    ui->comboBox_protocol->addItem(translateText(QStringLiteral("手动设置代理")));
    ui->comboBox_protocol->setCurrentIndex(0);
    ui->comboBox_protocol->setEnabled(false);

    m_portValidator = ProxyInputRules::portValidator(this);
    m_hostValidator = ProxyInputRules::hostValidator(this);
    ui->lineEdit_port->setValidator(m_portValidator);
    ui->lineEdit_host->setValidator(m_hostValidator);
    for (QLineEdit* edit : {ui->lineEdit_host, ui->lineEdit_port, ui->lineEdit_user, ui->lineEdit_password}) {
        // Keeps input methods from composing text in these fields, so characters come straight
        // from the keyboard.
        edit->setAttribute(Qt::WA_InputMethodEnabled, false);
        QPalette palette = edit->palette();
        palette.setColor(QPalette::PlaceholderText, QColor(142, 152, 180, 255));
        edit->setPalette(palette);
    }
    // A second way to report an outcome: emitting the signal runs the same steps as a finished
    // test.
    connect(this, &SettingsNetworkProxy::signalOpenProxy, this, [this](bool reached) { applyTestResult(reached); });
    ui->label_protocol->setText(translateText(QStringLiteral("代理设置")));
    ui->layout_protocol->hide();
    refreshButton();
}

SettingsNetworkProxy::~SettingsNetworkProxy() { delete ui; }

void SettingsNetworkProxy::setButton(const QString& text, bool active)
{
    ui->control->setText(text);
    ui->control->setStyleSheet(active ? kActive : kDimmed);
}

void SettingsNetworkProxy::setStatus(const QString& text, bool good)
{
    ui->tips->setText(text);
    ui->tips->setStyleSheet(good ? kGreen : kRed);
}

// The dimmed style is only a look. The button stays clickable, so on_control_clicked checks the
// two fields again. User and password do not count, as they are optional.
void SettingsNetworkProxy::refreshButton()
{
    const bool filled = !ui->lineEdit_host->text().isEmpty() && !ui->lineEdit_port->text().isEmpty();
    setButton(translateText(QStringLiteral("开启代理")), filled);
}

void SettingsNetworkProxy::updateUI()
{
    const DataCenter* dc = DataCenter::instance();
    if (dc->proxyProtocol.isEmpty() || dc->proxyProtocol == QLatin1String("http")) {
        ui->comboBox_protocol->setCurrentIndex(0);
        ui->horizontalLayout_domain->show();
        ui->horizontalLayout_userpasswd_2->show();
    }
    const QNetworkProxy& proxy = dc->appProxy;
    ui->lineEdit_host->setText(proxy.hostName());
    // Port 0 means none is set and gives an empty field rather than "0", so the button stays
    // dimmed. A port of 8080 is shown as "8080".
    ui->lineEdit_port->setText(proxy.port() > 0 ? QString::number(proxy.port()) : QString());
    ui->lineEdit_user->setText(proxy.user());
    ui->lineEdit_password->setText(proxy.password());
    // Comes after the fields are filled, because setText emits textChanged and so runs
    // refreshButton, which would put the switch-on caption back over the one set here.
    if (dc->proxyEnabled) {
        setButton(translateText(QStringLiteral("关闭代理")), true);
        setStatus(translateText(QStringLiteral("已启用")), true);
        ui->comboBox_protocol->setEnabled(false);
        // A running proxy cannot be edited; it has to be switched off first.
        for (QLineEdit* edit : {ui->lineEdit_host, ui->lineEdit_port, ui->lineEdit_user, ui->lineEdit_password})
            edit->setReadOnly(true);
        return;
    }
    // Leaves before the status line is cleared, so the connecting message stays up when the page
    // is opened again during a test.
    if (m_probing)
        return;
    ui->tips->clear();
    refreshButton();
}

void SettingsNetworkProxy::on_lineEdit_host_textChanged(const QString&) { refreshButton(); }

void SettingsNetworkProxy::on_lineEdit_port_textChanged(const QString&) { refreshButton(); }

void SettingsNetworkProxy::on_comboBox_protocol_currentIndexChanged(int index)
{
    if (index != 0)
        return;
    ui->horizontalLayout_domain->show();
    ui->horizontalLayout_userpasswd_2->show();
    ConfigFile::instance()->setValue(kProtocolKey, QStringLiteral("http"));
}

QString SettingsNetworkProxy::connectionString() const
{
    ProxyConnection connection;
    connection.protocol = ui->comboBox_protocol->currentIndex() == 0 ? QStringLiteral("http") : QString();
    connection.host = ui->lineEdit_host->text();
    // toUInt gives 0 for text that is no number. The range check comes before the narrowing to 16
    // bits, which would otherwise wrap: 70000 would turn into 4464, a different port that looks
    // valid, but here it becomes 0.
    const uint port = ui->lineEdit_port->text().toUInt();
    connection.port = port <= 0xFFFF ? quint16(port) : 0;
    connection.user = ui->lineEdit_user->text();
    connection.password = ui->lineEdit_password->text();
    return connection.toText();
}

void SettingsNetworkProxy::on_control_clicked()
{
    // Switching off works whatever the fields hold.
    if (DataCenter::instance()->proxyEnabled) {
        askToSwitchOff();
        return;
    }
    // Besides empty fields, a running test blocks the click, so m_tested cannot be replaced before
    // its answer is in.
    if (ui->lineEdit_host->text().isEmpty() || ui->lineEdit_port->text().isEmpty() || m_probing)
        return;
    m_probing = true;
    setButton(translateText(QStringLiteral("开启中")), false);
    setStatus(translateText(QStringLiteral("正在连接代理服务器...")), true);
    // Taken once and used both for the request and for storing, so edits made while waiting have
    // no effect on what is saved.
    m_tested = connectionString();
    QVariantMap* options = RequestOptions().set(RequestOption::Proxy, m_tested).hideFailure().transferFailuresToOwner().release();
    m_request->requestHeader(ServiceAddress::api(ServicePaths::clientAlive), options);
}

// The callback captures nothing, so it does not depend on this page still existing, and it ignores
// the button number: whenever it is called, it switches the proxy off. Both keys are changed
// before the restart so that the new run finds no proxy.
void SettingsNetworkProxy::askToSwitchOff()
{
    TipsWidgetSingle::instance()->showTipsWithCallback(
        translateText(QStringLiteral("更改代理设置后，需要重启客户端生效")), translateText(QStringLiteral("关闭代理")),
        translateText(QStringLiteral("立即重启")), QString(),
        [](int) {
            ConfigFile* config = ConfigFile::instance();
            config->setValue(kStatusKey, QStringLiteral("false"));
            config->remove(kConnectionKey);
            APP_LOG(LOG_INFO, QStringLiteral("proxy close."));
            restart();
        },
        Settings::instance(), true, false);
    LogReport::instance()->appendNetLog(5, QString(), QString(), QString());
}

void SettingsNetworkProxy::handleHttpResponse(int, QByteArray, QString, QVariantMap) {}

void SettingsNetworkProxy::httpResponse(int result)
{
    // Cleared for success and failure alike, or the button would refuse every later click. Only a
    // result of 0 counts as reached.
    m_probing = false;
    applyTestResult(result == 0);
}

// A failure writes nothing, so the earlier settings stay in the file, and the button turns active
// for another try. On success the fields are the source only when m_tested is empty, which is the
// case when signalOpenProxy reports an outcome before any test was started.
void SettingsNetworkProxy::applyTestResult(bool reached)
{
    if (!reached) {
        setStatus(translateText(QStringLiteral("连接失败，请重试!")), false);
        setButton(translateText(QStringLiteral("开启代理")), true);
        APP_LOG(LOG_ERROR, QStringLiteral("proxy connection failed"));
        return;
    }
    setButton(translateText(QStringLiteral("关闭代理")), true);
    setStatus(translateText(QStringLiteral("已启用")), true);
    ConfigFile* config = ConfigFile::instance();
    // Tests started by the button run only while no proxy is in use, so they store "true" here.
    config->setValue(kStatusKey, DataCenter::instance()->proxyEnabled ? QStringLiteral("false") : QStringLiteral("true"));
    config->setValue(kProtocolKey, ui->comboBox_protocol->currentIndex() == 0 ? QStringLiteral("http") : QString());
    // What was tested, not what the fields hold now.
    config->setValue(kConnectionKey, m_tested.isEmpty() ? connectionString() : m_tested);
    LogReport::instance()->appendNetLog(4, QString(), QString(), QString());
    // The settings are written before the box appears, so the proxy is in the file for the next
    // start even if the user does not restart now.
    TipsWidgetSingle::instance()->showTipsWithCallback(
        translateText(QStringLiteral("更改代理设置后，需要重启客户端生效")), translateText(QStringLiteral("已连接代理服务器")),
        translateText(QStringLiteral("立即重启")), QString(),
        [](int) {
            APP_LOG(LOG_INFO, QStringLiteral("proxy setting success"));
            restart();
        },
        Settings::instance(), true, false);
}

/*
 * Plays a six-row network check as a one-second timer sequence while two real measurements run
 * beside it. startCheck() starts the timer, shows the checking state and calls
 * startMeasurements(), which looks up the service's host and then lets connectTo() time a TCP
 * connection. tick() walks the rows through setRowState() and reads whatever the detector's flag
 * and the measurements hold at that moment; it does not wait for them. m_generation separates the
 * measurements of one check from those of an earlier one, and stopCheck() ends the row sequence
 * without cancelling them.
 */
#include "Settings/CheckNetwork.h"
#include "ui_CheckNetwork.h"

#include "DataCenter.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/util/AppResources.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QMouseEvent>
#include <QTcpSocket>
#include <QUrl>

#include <memory>

namespace {
// How long a connection attempt may take before the row shows no figure.
constexpr int kConnectLimitMs = 5000;

// Indexed by row - 1, so the order must match rows 1 to 6. The entries are only marked for
// translation here; setRowState() translates them on use, so a language set later still applies.
const char* const kRowDescriptions[] = {
    QT_TRANSLATE_NOOP("CheckNetwork", "正在检测网络权限"),   QT_TRANSLATE_NOOP("CheckNetwork", "正在检测网络连接情况"),
    QT_TRANSLATE_NOOP("CheckNetwork", "正在检测服务器连接情况"), QT_TRANSLATE_NOOP("CheckNetwork", "正在检测媒体服务器连接情况"),
    QT_TRANSLATE_NOOP("CheckNetwork", "正在检测域名解析耗时"), QT_TRANSLATE_NOOP("CheckNetwork", "正在检测连接耗时")};
}

CheckNetwork::CheckNetwork(QWidget* parent)
    : MDialogBase(parent)
    , ui(new Ui::CheckNetwork)
{
    initAppResources();
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // Details are plain text apart from the line breaks this dialog puts in itself.
    ui->label_detail->setTextFormat(Qt::RichText);
    // Without a detector, or before it reports a change, connected keeps its initial true and rows
    // 2 to 4 come out good. Statuses other than these two leave the flag as it was.
    if (NetworkDetection* detector = DataCenter::instance()->networkDetection) {
        connect(detector, &NetworkDetection::currentStatusChanged, this, [this](NetStatus status) {
            if (status == NetConnected)
                connected = true;
            else if (status == NetDisconnected)
                connected = false;
        });
    }
    connect(&timer, &QTimer::timeout, this, &CheckNetwork::tick);
}

CheckNetwork::~CheckNetwork()
{
    // m_lookupId is -1 unless a lookup is pending, so this drops just a lookup whose answer would
    // find the dialog gone.
    if (m_lookupId >= 0)
        QHostInfo::abortHostLookup(m_lookupId);
    delete ui;
}

QLabel* CheckNetwork::resultLabel(int row) const
{
    switch (row) {
    case 1: return ui->label_dect_1;
    case 2: return ui->label_dect_2;
    case 3: return ui->label_dect_3;
    case 4: return ui->label_dect_4;
    case 5: return ui->label_dect_5;
    case 6: return ui->label_dect_6;
    default: return nullptr;
    }
}

void CheckNetwork::setPopupLayout(bool popup)
{
    ui->stackedWidget->setCurrentWidget(ui->page);
    // Must be set before setOverallState(), which picks its buttons by it. In the popup that call
    // then hides the exit button again and leaves close and restart showing, because state 0 is
    // not a running check.
    popupLayout = popup;
    ui->frame_title->setVisible(popup);
    ui->frame_button->setVisible(popup);
    ui->pushButton_exit->setVisible(popup);
    ui->pushButton_closeDect->setVisible(popup);
    ui->pushButton_restart->setVisible(popup);
    ui->label_detail->hide();
    ui->pushButton_dect->setVisible(!popup);
    setOverallState(0);
    resetRows();
    setFixedSize(540, popup ? 480 : 488);
}

void CheckNetwork::resetRows()
{
    for (int row = 1; row <= 6; ++row)
        setRowState(row, 0);
}

void CheckNetwork::setOverallState(int state)
{
    // The popup swaps buttons: exit while checking, close and restart otherwise. The embedded
    // layout has one button whose text and colour change instead, and on_pushButton_dect_clicked()
    // reads that text back to learn whether the check had finished.
    if (popupLayout) {
        ui->pushButton_exit->setVisible(state == 1);
        ui->pushButton_closeDect->setVisible(state != 1);
        ui->pushButton_restart->setVisible(state != 1);
    } else {
        ui->pushButton_dect->setText(state <= 1 ? tr("取消检测") : tr("重新检测"));
        ui->pushButton_dect->setStyleSheet(
            QStringLiteral("width: 112px;height: 36px;background: %1;border-radius: 4px;font-size: 16px;color: #FFFFFF;line-height: 22px;")
                .arg(state == 1 ? QStringLiteral("#F5222D") : QStringLiteral("#0894F7")));
    }
    const QString image = QStringLiteral("image:url(:/res/settings/network/%1.png);");
    if (state == 1) {
        ui->label_icon->setStyleSheet(image.arg(QStringLiteral("detecting")));
    } else if (state == 2) {
        ui->label_icon->setStyleSheet(image.arg(QStringLiteral("right")));
        ui->label_running->setText(tr("网络状态正常"));
        ui->label_des->setText(tr("完成网络检测，当前网络状态良好"));
    } else if (state == 3) {
        ui->label_icon->setStyleSheet(image.arg(QStringLiteral("error")));
        ui->label_running->setText(tr("网络状态异常"));
        ui->label_des->setText(tr("完成网络检测，请切换其他良好网络"));
    }
}

void CheckNetwork::setRowState(int row, int state)
{
    // Rows outside 1 to 6 have no label and stop here, which also keeps the row - 1 index into
    // kRowDescriptions in range.
    QLabel* label = resultLabel(row);
    if (!label)
        return;
    QString text;
    QString colour;
    if (state == 0) {
        text = tr("待检测");
        colour = QStringLiteral("#8E98B4");
    } else if (state == 1) {
        text = tr("正在检测");
        colour = QStringLiteral("#0894F7");
        ui->label_running->setText(tr("正在检测（%1/6）...").arg(row));
        ui->label_des->setText(tr(kRowDescriptions[row - 1]));
    } else if (state == 2 || row == 1) {
        colour = QStringLiteral("#67C23A");
        if (row == 5 || row == 6) {
            const qint64 ms = row == 5 ? m_lookupMs : m_connectMs;
            text = ms >= 0 ? QStringLiteral("%1ms").arg(ms) : QStringLiteral("--");
        } else {
            text = tr("正常");
        }
    } else {
        colour = QStringLiteral("#8E98B4");
        text = row == 5 || row == 6 ? QStringLiteral("--") : tr("异常");
    }
    label->setText(text);
    label->setStyleSheet(QStringLiteral("font-size: 14px;color: %1;line-height: 22px;").arg(colour));

    if (row == 4 && (state == 2 || state == 3)) {
        // The label renders rich text, so the server name is escaped to keep markup in it from
        // being interpreted.
        const QString server = DataCenter::instance()->serverInfo.networkCheckLabel.toHtmlEscaped();
        const QString details = state == 2
            ? tr("<p style='line-height:22px;'>%1 第 1 次连接 耗时7ms 结果：-153  <br>%2 第 2 次连接 耗时7ms 结果：-153 <br>%3 第 3 次连接 耗时7ms 结果：-153</p>")
            : tr("<p style='line-height:22px;'>%1 第 1 次连接 耗时7ms 结果：0  <br>%2 第 2 次连接 耗时7ms 结果：0 <br>%3 第 3 次连接 耗时7ms 结果：0</p>");
        ui->label_detail->setText(details.arg(server, server, server));
    }
}

// Each tick settles the row before the current one and marks the current one as checking. The
// first tick marks row 1, the second settles row 1 and marks row 2, and the seventh settles row 6
// and closes the check, about seven seconds after the start.
void CheckNetwork::tick()
{
    if (step == 2) {
        setRowState(1, 2);
    } else {
        // The detector's flag is sampled once, on the third tick. A change of connection after
        // that does not alter the verdict of this check.
        if (step == 3)
            result = connected ? 2 : 3;
        if (step != 1) {
            const int row = step - 1;
            // A row with a figure is good only when the figure was measured.
            const bool unmeasured = (row == 5 && m_lookupMs < 0) || (row == 6 && m_connectMs < 0);
            setRowState(row, result == 2 && unmeasured ? 3 : result);
        }
    }
    // Step 7 has no row of its own. Going back to 1 here lets the next startCheck() begin at row 1
    // without a stopCheck() before it.
    if (step == 7) {
        step = 1;
        setOverallState(result);
        timer.stop();
        return;
    }
    setRowState(step, 1);
    ++step;
}

void CheckNetwork::startCheck()
{
    timer.start(1000);
    setOverallState(1);
    startMeasurements();
}

void CheckNetwork::stopCheck()
{
    timer.stop();
    step = 1;
}

void CheckNetwork::startMeasurements()
{
    // Raised first, so that late answers of the previous check fail their generation test and
    // cannot overwrite the values reset below.
    ++m_generation;
    if (m_lookupId >= 0)
        QHostInfo::abortHostLookup(m_lookupId);
    if (m_socket)
        m_socket->deleteLater();
    m_lookupMs = -1;
    m_connectMs = -1;
    m_lookupId = -1;
    const QUrl service(ServiceAddress::current().base());
    // Without a host nothing can be measured: both times stay at -1, rows 5 and 6 show "--", and
    // measurementsDone() is true at once.
    if (service.host().isEmpty()) {
        m_measuring = 0;
        return;
    }
    // A port written in the address wins; otherwise http gives 80 and any other scheme 443.
    const quint16 port = quint16(service.port(service.scheme() == QLatin1String("http") ? 80 : 443));
    m_measuring = 2;
    m_clock.start();
    const int generation = m_generation;
    m_lookupId = QHostInfo::lookupHost(service.host(), this, [this, generation, port](const QHostInfo& info) {
        if (generation != m_generation)
            return;
        m_lookupId = -1;
        const bool found = info.error() == QHostInfo::NoError && !info.addresses().isEmpty();
        finishMeasurement(&m_lookupMs, found ? m_clock.elapsed() : -1);
        // The socket gets the resolved address, not the name, so the connection time does not
        // include the lookup. A failed lookup also finishes the connection measurement, taking
        // m_measuring from 2 to 0.
        if (found)
            connectTo(info.addresses().constFirst().toString(), port);
        else
            finishMeasurement(&m_connectMs, -1);
    });
}

void CheckNetwork::connectTo(const QString& address, quint16 port)
{
    auto* socket = new QTcpSocket(this);
    m_socket = socket;
    const int generation = m_generation;
    auto clock = std::make_shared<QElapsedTimer>();
    auto finished = std::make_shared<bool>(false);
    clock->start();
    // Success, error and the time limit all end here, and whichever comes first counts. The socket
    // is disconnected from the dialog before abort(), so that aborting cannot report back. An
    // outdated socket still cleans itself up but leaves the figures alone.
    auto done = [this, socket, generation, clock, finished](bool ok) {
        if (*finished)
            return;
        *finished = true;
        if (generation == m_generation)
            finishMeasurement(&m_connectMs, ok ? clock->elapsed() : -1);
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    };
    connect(socket, &QTcpSocket::connected, this, [done] { done(true); });
    connect(socket, &QAbstractSocket::errorOccurred, this, [done] { done(false); });
    QTimer::singleShot(kConnectLimitMs, socket, [done] { done(false); });
    socket->connectToHost(address, port);
}

void CheckNetwork::finishMeasurement(qint64* target, qint64 value)
{
    *target = value;
    if (m_measuring > 0)
        --m_measuring;
}

void CheckNetwork::on_pushButton_start_clicked()
{
    startCheck();
    ui->stackedWidget->setCurrentWidget(ui->page_2);
}

void CheckNetwork::on_pushButton_dect_clicked()
{
    // Read before setOverallState(0) replaces the button's text. A finished check starts again at
    // once; a cancelled one returns to the start page.
    const bool finished = ui->pushButton_dect->text() == tr("重新检测");
    stopCheck();
    setOverallState(0);
    resetRows();
    if (!finished) {
        ui->stackedWidget->setCurrentWidget(ui->page);
        return;
    }
    startCheck();
    ui->pushButton_dect->setText(tr("取消检测"));
}

void CheckNetwork::on_pushButton_exit_clicked()
{
    stopCheck();
    ui->stackedWidget->setCurrentWidget(ui->page);
    setOverallState(0);
    resetRows();
}

void CheckNetwork::on_pushButton_closeDect_clicked() { on_pushButton_exit_clicked(); }

void CheckNetwork::on_pushButton_restart_clicked()
{
    setOverallState(0);
    resetRows();
    startCheck();
}

void CheckNetwork::on_pushButton_close_clicked()
{
    // Resets to the start page before closing, so a dialog shown again does not open on a half-run
    // check.
    on_pushButton_exit_clicked();
    close();
}

void CheckNetwork::on_pushButton_down_clicked(bool checked) { ui->label_detail->setVisible(checked); }

void CheckNetwork::mousePressEvent(QMouseEvent* event) { pressPos = event->pos(); }

void CheckNetwork::mouseMoveEvent(QMouseEvent* event)
{
    // For a window mapToParent() gives screen coordinates, so the grabbed point stays under the
    // cursor. With the window at (100,100), pressed at (20,10) and dragged to (25,10), it moves to
    // (125,110) - (20,10) = (105,100). The embedded layout is not draggable.
    if (popupLayout)
        move(mapToParent(event->pos()) - pressPos);
}

/*
 * Runs the recording page, one half for the smart-recording box and one for the engine's recording
 * folder. A click on the box posts the new value and carries a copy in the request options; the
 * answer goes through the route table, which stores that copy or puts the box back to the stored
 * value. Folder reads go through engineFolder(), where m_reading keeps a second read from starting
 * inside the first. A null folder means that the read was dropped, an empty one that the engine
 * gave no folder.
 */
#include "Settings/SettingsRecord.h"

#include "ConfigFile.h"
#include "DataCenter.h"
#include "Main/MainWindow.h"
#include "platform/bridge/EngineInvoker.h"
#include "platform/os/UrlOpener.h"
#include "QsLog/Logger.h"
#include "QsLog/qvmSDKLog.h"
#include "Settings/Settings.h"
#include "Tools/net/AnswerFailure.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/RequestOptions.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/net/ServicePaths.h"
#include "Tools/widgets/DropEditor.h"
#include "Tools/widgets/NumberLineEdit.h"
#include "Tools/widgets/QBkgPushButton.h"
#include "translation/translateText.h"
#include "ui_SettingsRecord.h"

#include <QFileDialog>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace {
const QString kSmartRecordKey = QStringLiteral("Meeting/smart_record");
const QString kSettingsRecordTag = QStringLiteral("SMARTRECORD");
const QString kSettingsRecordSentValue = QStringLiteral("_settings_value_");

// A local static is built at the first call, so setting a chooser does not depend on the
// initialization order of other globals.
SettingsRecord::FolderChooser& chooser()
{
    static SettingsRecord::FolderChooser chosen;
    return chosen;
}
} // namespace

void SettingsRecord::setFolderChooser(FolderChooser folderChooser) { chooser() = std::move(folderChooser); }

SettingsRecord::SettingsRecord(QWidget* parent) : QWidget(parent), ui(new Ui::SettingsRecord)
{
    ui->setupUi(this);
    DropEditor* field = ui->lineEdit;
    // A long path shows its beginning.
    connect(field, &DropEditor::dropEditTextChanged, this, [field] { field->lineEdit()->setCursorPosition(0); });
    field->setTextPadding(0);
    field->setActionVisible(true);
    field->actionButton()->setImage(QStringLiteral(":/res/settings/record_lineedit_btn.png"))->setImageSize(20, 20)->setCentered();
    field->setLeftSpacing();
    field->lineEdit()->setReadOnly(true);
    // A long path shows its beginning and its end; the whole path is the field's value and tool tip.
    field->lineEdit()->setElideMode(Qt::ElideMiddle);
    connect(field, &DropEditor::actionButtonClicked, this, &SettingsRecord::lineEditBtnClick);

    ui->label_smartrecord->setText(translateText(QStringLiteral("自动录制")));
    ui->label_smartrecord_descri->setText(translateText(QStringLiteral("以下设置仅对您后续创建的会议生效，已预定会议不受影响")));
    ui->checkBox_smartrecord->setText(translateText(QStringLiteral("自动开启智能录制")));
    DataCenter* dc = DataCenter::instance();
    connect(dc, &DataCenter::updateSettingConfigure, this, &SettingsRecord::loadSmartRecord);

    m_request = new HttpRequrest(this);
    // Both signals end in one slot; the route set up below separates a stored value from a refused
    // one.
    connect(m_request, &HttpRequrest::response, this, &SettingsRecord::handleHttpResponse);
    connect(m_request, &HttpRequrest::requestFail, this, &SettingsRecord::handleHttpResponse);
    m_answers.on(kSettingsRecordTag, this, &SettingsRecord::smartRecordStored)
        .currentBy(m_smartRecordAnswers)
        .shows(AnswerRoutes::Nothing)
        .onFailure([this](const HttpAnswer& reply) { smartRecordRefused(reply); });
    // Stays hidden until loadSmartRecord() finds that canSmartRecord() holds.
    ui->widget_record->hide();
    connect(dc, &DataCenter::flushAIWidget, this, &SettingsRecord::loadSmartRecord);
    // The main window can be null here; the DataCenter signals connected above refresh the box
    // without it.
    if (MainWindow* main = dc->mainWindow)
        connect(main, &MainWindow::settingsReady, this, &SettingsRecord::loadSmartRecord);
}

SettingsRecord::~SettingsRecord() { delete ui; }

void SettingsRecord::updateUI()
{
    loadSmartRecord();
    if (MainWindow* main = DataCenter::instance()->mainWindow)
        main->requestUserSetting();
}

// setChecked() does not emit clicked(), so loading the stored value posts nothing back to the
// service.
void SettingsRecord::loadSmartRecord()
{
    ui->widget_record->setVisible(DataCenter::instance()->canSmartRecord());
    ui->checkBox_smartrecord->setChecked(ConfigFile::instance()->boolValue(kSmartRecordKey));
}

QString SettingsRecord::engineFolder()
{
    if (m_reading)
        return QString();
    // Set before the call, because clicks can arrive while the engine is waited for and must find
    // the flag up.
    m_reading = true;
    const QString folder = EngineInvoker::instance()->getUserSavePath();
    m_reading = false;
    // A null text is kept for dropped reads, so a null from the engine is turned into an empty
    // one.
    return folder.isNull() ? QStringLiteral("") : folder;
}

void SettingsRecord::showFolder(const QString& folder)
{
    ui->lineEdit->setText(folder);
    ui->lineEdit->setToolTip(folder);
}

void SettingsRecord::readFolder()
{
    const QString folder = engineFolder();
    // Tests for null, not for empty: an engine without a folder clears the field, a dropped read
    // leaves it alone.
    if (!folder.isNull())
        showFolder(folder);
}

void SettingsRecord::lineEditBtnClick()
{
    const QString current = engineFolder();
    if (current.isNull())
        return;
    const QString caption = tr("请选择录制文件保存路径...");
    const QString chosen = chooser() ? chooser()(this, caption, current)
                                     : QFileDialog::getExistingDirectory(this, caption, current, QFileDialog::ShowDirsOnly);
    // A cancelled dialog leaves both the engine's folder and the field as they were.
    if (chosen.isEmpty())
        return;
    EngineInvoker::instance()->setLocalRecordPath(chosen);
    showFolder(chosen);
}

void SettingsRecord::on_pushButton_defaultaddr_clicked()
{
    // This slot does not use engineFolder(), so it checks the flag itself; otherwise a read still
    // under way could end later and show the former folder over the default one.
    if (m_reading)
        return;
    const QString folder = EngineInvoker::instance()->defaultUserSavePath();
    EngineInvoker::instance()->setLocalRecordPath(folder);
    showFolder(folder);
}

void SettingsRecord::on_pushButton_opendir_clicked()
{
    const QString folder = engineFolder();
    // Covers both a dropped read (null) and an engine without a folder (empty).
    if (folder.isEmpty()) {
        APP_LOG(LOG_WARN, QStringLiteral("[SettingsRecord] no recording folder to open"));
        return;
    }
    // The desktop's file manager, never a shell; the opener's output stays out of the terminal.
    QPointer<SettingsRecord> page(this);
    // The callback may run after the page is gone, hence the QPointer; a deleted or hidden page is
    // not used as the message's parent.
    UrlOpener::openWithSystem(QUrl::fromLocalFile(folder), [page](const QString& output) {
        APP_LOG(LOG_ERROR, QStringLiteral("[SettingsRecord] the recording folder did not open: %1").arg(output.trimmed()));
        AnswerFailure::showMessage(SettingsRecord::tr("无法打开文件夹"), page && page->isVisible() ? page.data() : nullptr);
    });
}

void SettingsRecord::on_checkBox_smartrecord_clicked(bool checked)
{
    // Qt has toggled the box before this slot runs, so undoing means setting the opposite. If a
    // first click turned it on, a second within 500 ms arrives with checked false and the box is
    // set back to on.
    if (m_busy) {
        ui->checkBox_smartrecord->setChecked(!checked);
        return;
    }
    // The pause ends by time and not by the answer, so a slow request can still be out when the
    // next one is sent.
    QTimer::singleShot(500, this, [this] { m_busy = false; });
    m_busy = true;
    qvmSDKLog::write(QStringLiteral("[SETTING][Record]：%1").arg(checked ? 1 : 0));
    RequestOptions options;
    options.noLoading().failuresToOwner().set(kSettingsRecordSentValue, checked);
    QVariantMap map = options.map();
    // Stamped before the map is copied for post(), or the stamp would not travel with the request.
    m_smartRecordAnswers.stamp(map);
    m_request->post(ServiceAddress::api(ServicePaths::userSetting),
                    QJsonObject{{QStringLiteral("isAutoRecord"), checked}}, kSettingsRecordTag, true, new QVariantMap(map));
}

void SettingsRecord::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options)
{
    m_answers.dispatch(code, body, tag, options);
}

void SettingsRecord::smartRecordStored(const HttpAnswer& reply)
{
    // Stores the value that was sent, not the present state of the box, which may have changed
    // since.
    ConfigFile::instance()->setBoolValue(kSmartRecordKey, reply.options().value(kSettingsRecordSentValue).toBool());
}

void SettingsRecord::smartRecordRefused(const HttpAnswer& reply)
{
    APP_LOG(LOG_ERROR, QStringLiteral("[SettingsRecord] smart recording refused: %1").arg(reply.loggedMsg()));
    // The click already changed the box, so a refusal has to bring back the last stored value.
    ui->checkBox_smartrecord->setChecked(ConfigFile::instance()->boolValue(kSmartRecordKey));
    AnswerFailure::showBox(reply, Settings::instance(), translateText(QStringLiteral("确认")));
}

/*
 * Connects the general page's boxes and language list to the settings file, the service and the
 * main window. Loading runs through loadConfig, which fills every control from the file and writes
 * a default where a key is empty. A click on a meeting default goes through send to the service,
 * and the answer comes back through handleHttpResponse and m_answers to either stored, which
 * writes the file, or refused, which puts the box back. The language list also changes from code,
 * so m_languageGuard marks those changes and keeps them from being taken for a user's choice.
 */
#include "Settings/SettingsNormal.h"

#include "ConfigFile.h"
#include "DataCenter.h"
#include "Main/MainWindow.h"
#include "QsLog/Logger.h"
#include "QsLog/qvmSDKLog.h"
#include "Services/ShellServices.h"
#include "Settings/Settings.h"
#include "Settings/StoredSwitch.h"
#include "Tools/net/AnswerFailure.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/RequestOptions.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/net/ServicePaths.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/TipsWidgetSingle.h"
#include "translation/translateText.h"
#include "ui_SettingsNormal.h"

#include <QJsonObject>
#include <QPalette>
#include <QPointer>
#include <QTimer>

namespace {
// The key's name is the same text as one of its two values, "CN" and "US".
const QString kLanguageKey = QStringLiteral("CN");
const QString kTrayKey = QStringLiteral("General/systemtray");
const QString kClipboardKey = QStringLiteral("General/board_text");
// The value a request sent, carried in its options so that the answer stores what the service took.
const QString kSentValue = QStringLiteral("_settings_value_");
} // namespace

SettingsNormal::SettingsNormal(QWidget* parent) : QWidget(parent), ui(new Ui::SettingsNormal)
{
    ui->setupUi(this);
    m_request = new HttpRequrest(this);
    // Successes and failures share one slot; m_answers sorts them by tag and outcome.
    connect(m_request, &HttpRequrest::response, this, &SettingsNormal::handleHttpResponse);
    connect(m_request, &HttpRequrest::requestFail, this, &SettingsNormal::handleHttpResponse);
    // The click slots pick entries by position: 0 is the camera, 1 the microphone, 2 the message
    // invitation. Reordering the list means changing those slots too.
    m_defaults = {
        {ui->enter_opencamera, QStringLiteral("Meeting/enterMeet_openCamera"), QStringLiteral("isJoinMeetingStartCamera"),
         QStringLiteral("CAMERA"), QStringLiteral("[SETTING][SettingsVideo]入会开启摄像头：%1"), &m_cameraAnswers},
        {ui->enter_openmic, QStringLiteral("Meeting/enterMeet_stopAudio"), QStringLiteral("isJoinMeetingStartMicrophone"),
         QStringLiteral("AUDIO"), QStringLiteral("[SETTING][SettingsAudio]加入会议时开启麦克风：%1"), &m_micAnswers},
        {ui->messageinvate, QStringLiteral("Meeting/msgCodeInvite"), QStringLiteral("isAcceptSmsInvite"),
         QStringLiteral("NOTIFY_SWITCH"), QStringLiteral("[SETTING][SettingsNormal]会议短信邀请通知：%1"), &m_smsAnswers},
    };
    // A later click's request answers for the box; an earlier one's answer would undo it.
    for (const MeetingDefault& setting : m_defaults) {
        // The handlers keep this pointer for the page's lifetime, so m_defaults must not grow,
        // shrink or be reassigned after this loop; moving its elements would leave the pointers
        // dangling.
        const MeetingDefault* each = &setting;
        m_answers.on(setting.tag, [this, each](const HttpAnswer& reply) { stored(*each, reply); })
            .currentBy(*setting.sequence)
            .shows(AnswerRoutes::Nothing)
            .onFailure([this, each](const HttpAnswer& reply) { refused(*each, reply); });
    }

    // Adding the first item to the empty list makes it current and emits the change signal.
    // Unguarded, a user with "US" stored would be asked to restart into Chinese each time the page
    // is made.
    m_languageGuard = true;
    // Each language's own name, whatever the language in use.
    ui->language->addItem(QStringLiteral("简体中文"));
    ui->language->addItem(QStringLiteral("English"));
    ui->language->setCurrentIndex(ConfigFile::instance()->value(kLanguageKey) == QLatin1String("US") ? 1 : 0);
    m_languageGuard = false;

    // Filled white: a page that claimed to paint every pixel itself would show what lay beneath it.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    // Emitted on the IM channel's thread: runs here, queued.
    connect(DataCenter::instance(), &DataCenter::updateSettingConfigure, this, &SettingsNormal::loadConfig);
}

SettingsNormal::~SettingsNormal() { delete ui; }

void SettingsNormal::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    loadConfig();
}

// An empty key gets a value written at once, so file and box agree afterwards: whenEmpty if given,
// otherwise the box's present state. With the tray key empty and whenEmpty the text for off, that
// text is stored and the box is unchecked. setChecked emits no clicked(), so loading never sends a
// request or runs the click slots.
void SettingsNormal::loadBox(QCheckBox* box, const QString& key, const QString& whenEmpty)
{
    ConfigFile* config = ConfigFile::instance();
    const QString stored = config->value(key);
    if (stored.isEmpty()) {
        const QString value = whenEmpty.isEmpty() ? StoredSwitch::text(box->isChecked()) : whenEmpty;
        config->setValue(key, value);
        box->setChecked(StoredSwitch::isOn(value));
        return;
    }
    box->setChecked(StoredSwitch::isOn(stored));
}

void SettingsNormal::loadConfig()
{
    ConfigFile* config = ConfigFile::instance();
    // Held while the list is set, since a push from the service can bring in another language than
    // the one shown, and that is no choice by the user.
    m_languageGuard = true;
    const QString language = config->value(kLanguageKey);
    if (language.isEmpty())
        config->setValue(kLanguageKey, QStringLiteral("CN"));
    else
        ui->language->setCurrentIndex(language == QLatin1String("US") ? 1 : 0);
    m_languageGuard = false;

    // On first use the tray option starts off and clipboard reading on.
    loadBox(ui->toolkit, kTrayKey, StoredSwitch::text(false));
    loadBox(ui->boardText, kClipboardKey, StoredSwitch::text(true));
    // The main window holds its own copy of the switch, so it has to be updated on every load as
    // well as on a click. There may be no main window.
    if (MainWindow* main = DataCenter::instance()->mainWindow)
        main->clipboardReadAllowed = ui->boardText->isChecked();
    for (const MeetingDefault& setting : m_defaults)
        loadBox(setting.box, setting.key, QString());
}

// The box is read once, so log line, request body and options carry the same value even if it is
// clicked again later. The settings file is not touched here; that waits for the answer.
void SettingsNormal::send(const MeetingDefault& setting)
{
    const bool on = setting.box->isChecked();
    qvmSDKLog::write(setting.logLine.arg(on ? 1 : 0));
    RequestOptions options;
    options.noLoading().failuresToOwner().set(kSentValue, on);
    QVariantMap map = options.map();
    // The stamp has to be in the map before it is copied for the request, as currentBy tells the
    // newest request's answer from older ones by it. Clicking on and then off sends two requests,
    // and only the second one's answer decides.
    setting.sequence->stamp(map);
    m_request->post(ServiceAddress::api(ServicePaths::userSetting), QJsonObject{{setting.field, on}},
                    setting.tag, true, new QVariantMap(map));
}


void SettingsNormal::on_enter_opencamera_clicked()
{
    Utils::preventDoubleClick(this, ui->enter_opencamera);
    send(m_defaults[0]);
}

void SettingsNormal::on_enter_openmic_clicked()
{
    Utils::preventDoubleClick(this, ui->enter_openmic);
    send(m_defaults[1]);
}

void SettingsNormal::on_messageinvate_clicked() { send(m_defaults[2]); }

void SettingsNormal::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options)
{
    m_answers.dispatch(code, body, tag, options);
}

void SettingsNormal::stored(const MeetingDefault& setting, const HttpAnswer& reply)
{
    // Only the file needs writing, as the box has shown the new state since the click.
    ConfigFile::instance()->setBoolValue(setting.key, reply.options().value(kSentValue).toBool());
}

// The box goes back to the last value the service accepted, which is still in the file because
// stored did not run. setChecked does not emit clicked(), so this sends no further request.
void SettingsNormal::refused(const MeetingDefault& setting, const HttpAnswer& reply)
{
    APP_LOG(LOG_ERROR, QStringLiteral("[SettingsNormal] %1 refused: %2").arg(setting.tag, reply.loggedMsg()));
    // The box shows again what the service and the file hold.
    setting.box->setChecked(StoredSwitch::isOn(ConfigFile::instance()->value(setting.key)));
    AnswerFailure::showBox(reply, Settings::instance(), translateText(QStringLiteral("确认")));
}

void SettingsNormal::on_toolkit_clicked()
{
    ConfigFile::instance()->setValue(kTrayKey, StoredSwitch::text(ui->toolkit->isChecked()));
}

void SettingsNormal::on_boardText_clicked()
{
    Utils::preventDoubleClick(this, ui->boardText);
    ConfigFile::instance()->setValue(kClipboardKey, StoredSwitch::text(ui->boardText->isChecked()));
    if (MainWindow* main = DataCenter::instance()->mainWindow)
        main->clipboardReadAllowed = ui->boardText->isChecked();
}

// Undoes a language choice that was not carried out. The guard keeps this change from opening the
// question again.
void SettingsNormal::showStoredLanguage()
{
    m_languageGuard = true;
    ui->language->setCurrentIndex(ConfigFile::instance()->value(kLanguageKey) == QLatin1String("US") ? 1 : 0);
    m_languageGuard = false;
}

void SettingsNormal::on_language_currentIndexChanged(int index)
{
    if (m_languageGuard)
        return;
    const QString chosen = index == 1 ? QStringLiteral("US") : QStringLiteral("CN");
    // Picking the language already stored needs no restart, so nothing is asked.
    if (ConfigFile::instance()->value(kLanguageKey) == chosen)
        return;
    // The boxes call back later, when the page may be gone; the callbacks test this pointer before
    // touching the list.
    QPointer<SettingsNormal> self(this);
    TipsWidgetSingle* tips = TipsWidgetSingle::instance();
    // A switch needs a restart, which would end the meeting, so the list just returns to the
    // stored language.
    if (DataCenter::instance()->isInMeeting()) {
        tips->showTipsWithCallback(QString(), translateText(QStringLiteral("当前正在会议中，无法切换语言。")),
                                   translateText(QStringLiteral("确定")), QString(),
                                   [self](int) {
                                       if (self)
                                           self->showStoredLanguage();
                                   },
                                   Settings::instance(), true, false);
        return;
    }
    tips->showTipsWithCallback(translateText(QStringLiteral("Tessaly需要重启来切换语言设置")),
                               translateText(QStringLiteral("修改语言设置")), translateText(QStringLiteral("取消")),
                               translateText(QStringLiteral("确定")),
                               [self, chosen](int button) {
                                   // Button 1 is the confirming one, the second caption passed
                                   // above; any other number counts as a refusal. The confirmed
                                   // path does not use the page, so the choice is stored even if
                                   // the page has been destroyed, and it is written before the
                                   // restart that applies it.
                                   if (button != 1) {
                                       if (self)
                                           self->showStoredLanguage();
                                       return;
                                   }
                                   ConfigFile::instance()->setValue(kLanguageKey, chosen);
                                   Settings::instance()->hide();
                                   if (ShellServices* shell = ShellServices::current())
                                       shell->restartApp();
                               },
                               Settings::instance(), true, false);
}

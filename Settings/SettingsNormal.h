#pragma once

#include "Tools/net/AnswerRoutes.h"
#include "Tools/net/AnswerSequence.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <vector>

namespace Ui {
class SettingsNormal;
}
class HttpAnswer;
class HttpRequrest;
class QCheckBox;

// The general page: three meeting defaults that the service keeps per user (sent first, stored in the
// settings file once the service has taken them), the tray and clipboard options (stored at once) and
// the interface language (applied by a restart). Reloads from the settings file whenever it is shown and
// when the service pushes new user settings.
class SettingsNormal : public QWidget
{
    Q_OBJECT
public:
    explicit SettingsNormal(QWidget* parent = nullptr);
    ~SettingsNormal() override;

    void loadConfig();

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void on_messageinvate_clicked();
    void handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options);
    void on_language_currentIndexChanged(int index);
    void on_toolkit_clicked();
    void on_boardText_clicked();
    void on_enter_opencamera_clicked();
    void on_enter_openmic_clicked();

private:
    // A meeting default: its box, settings key, the service's field, the request's tag and log line.
    struct MeetingDefault
    {
        QCheckBox* box;
        QString key;
        QString field;
        QString tag;
        QString logLine;
        AnswerSequence* sequence;
    };

    void send(const MeetingDefault& setting);
    void stored(const MeetingDefault& setting, const HttpAnswer& reply);
    void refused(const MeetingDefault& setting, const HttpAnswer& reply);
    // The stored value in the box; an empty one is stored from the box first.
    static void loadBox(QCheckBox* box, const QString& key, const QString& whenEmpty);
    void showStoredLanguage();

    Ui::SettingsNormal* ui = nullptr;
    HttpRequrest* m_request = nullptr;
    bool m_languageGuard = false;
    AnswerSequence m_cameraAnswers{QStringLiteral("_settings_camera_")};
    AnswerSequence m_micAnswers{QStringLiteral("_settings_mic_")};
    AnswerSequence m_smsAnswers{QStringLiteral("_settings_sms_")};
    std::vector<MeetingDefault> m_defaults;
    AnswerRoutes m_answers{QStringLiteral("SettingsNormal")};
};

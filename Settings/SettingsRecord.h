#pragma once

#include "Tools/net/AnswerRoutes.h"
#include "Tools/net/AnswerSequence.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <functional>

namespace Ui {
class SettingsRecord;
}
class HttpAnswer;
class HttpRequrest;

// The recording page: automatic smart recording (a per-user setting of the service, mirrored in
// "Meeting/smart_record") and the meeting engine's folder for local recordings, with a folder chooser, a
// button back to the default folder and one that opens the folder in the desktop's file manager.
class SettingsRecord : public QWidget
{
    Q_OBJECT
public:
    // Asks for a folder; an empty text when the user cancels.
    using FolderChooser = std::function<QString(QWidget* parent, const QString& caption, const QString& start)>;

    explicit SettingsRecord(QWidget* parent = nullptr);
    ~SettingsRecord() override;

    // Every choice of the tab: the box from the settings file, then the user's settings asked again.
    void updateUI();
    void loadSmartRecord();
    // Shows the engine's folder in the field; the engine is waited for with the GUI running, so the
    // window registers the page before it calls this.
    void readFolder();
    bool folderReadPending() const { return m_reading; }
    // Within the pause after a smart-recording click, when further clicks are undone.
    bool busy() const { return m_busy; }

    // Tests replace the folder dialog; an empty function restores it.
    static void setFolderChooser(FolderChooser chooser);

private slots:
    void on_pushButton_opendir_clicked();
    void on_pushButton_defaultaddr_clicked();
    void lineEditBtnClick();
    void on_checkBox_smartrecord_clicked(bool checked);
    void handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options);

private:
    void smartRecordStored(const HttpAnswer& reply);
    void smartRecordRefused(const HttpAnswer& reply);
    // The engine's folder; a null text when a read is under way already (the click is dropped).
    QString engineFolder();
    void showFolder(const QString& folder);

    Ui::SettingsRecord* ui = nullptr;
    HttpRequrest* m_request = nullptr;
    bool m_busy = false;
    bool m_reading = false;
    AnswerSequence m_smartRecordAnswers{QStringLiteral("_settings_smartrecord_")};
    AnswerRoutes m_answers{QStringLiteral("SettingsRecord")};
};

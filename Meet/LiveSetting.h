#pragma once

#include <QString>
#include <QWidget>

#include <memory>

namespace Ui {
class LiveSetting;
}
class LiveDtoBean;

// The modal window "更多直播设置": an optional live password, the picture quality and the live-stream
// agreement. It keeps the last confirmed values: closing without a confirmed OK brings them back.
class LiveSetting : public QWidget
{
    Q_OBJECT
public:
    explicit LiveSetting(QWidget* parent = nullptr);
    ~LiveSetting() override;

    // Loads values (those of a booked meeting) and makes them the confirmed ones. `quality` "SD" or "HD".
    void setData(bool passwordOn, const QString& quality, const QString& password);
    // A new bean owned by the caller: the password only while the switch is on, the quality "SD" or "HD".
    LiveDtoBean* liveDto() const;
    void setNotifyOnConfirm(bool notify) { m_notifyOnConfirm = notify; }

    bool savedPasswordOn() const { return m_savedPasswordOn; }
    QString savedPassword() const { return m_savedPassword; }
    bool savedStandardDefinition() const { return m_savedStandardDefinition; }

    // A live password: 4 to 6 ASCII letters and digits.
    static bool isValidPassword(const QString& password);
    static constexpr int kPasswordMaxLength = 6;

signals:
    void addLiveSignal();

public slots:
    void on_pushButton_ok_clicked();
    void on_checkBox_password_clicked();
    void on_pushButton_agree_clicked();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void restoreSaved();

    std::unique_ptr<Ui::LiveSetting> ui;
    bool m_savedPasswordOn = false;
    QString m_savedPassword;
    bool m_savedStandardDefinition = true;
    bool m_notifyOnConfirm = false;
};

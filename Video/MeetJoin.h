#pragma once

#include "Tools/widgets/MWidgetBase.h"

#include <functional>
#include <memory>

namespace Ui {
class MeetJoinClass;
}

// The join-by-number panel: a meeting number (typed or from the recent-number history) and the media
// choice, handed to the start-and-join controller. It deletes itself when closed.
class MeetJoin : public MWidgetBase
{
    Q_OBJECT
public:
    explicit MeetJoin(QWidget* parent = nullptr);
    ~MeetJoin() override;

    // Empties the number and reloads the two media boxes from the settings.
    void resetForm();

    // The grouping limit of the number field: at most this minus 2 digits are kept.
    static constexpr int kNumberLimit = 13;
    static constexpr int kJoinGuardMs = 500;

    // Who joins: the start-and-join controller unless replaced (tests watch the hand-over).
    using JoinStarter = std::function<void(const QString& number, bool microphoneOn, bool cameraOn, QWidget* panel)>;
    void setJoinStarter(JoinStarter starter) { m_starter = std::move(starter); }

public slots:
    void on_pushButton_clicked();
    void enterMeetingBtnEnableSlot(bool enabled);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void loadHistory();
    void startJoin(const QString& number);
    void takeHistoryRow(QWidget* row);
    void clearHistory();

    std::unique_ptr<Ui::MeetJoinClass> ui;
    JoinStarter m_starter;
};

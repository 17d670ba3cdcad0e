#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class MeetHistory;
class RecordCloud;

namespace Ui {
class MainRoomPage;
}

// The meeting space of the home page: a left pane with the history and recordings tabs and, on the
// right, the list page of the chosen tab. The history page is made once; the recordings page is made
// on each visit of its tab and dropped when the history tab is chosen.
class MainRoomPage : public QWidget
{
    Q_OBJECT
public:
    explicit MainRoomPage(QWidget* parent = nullptr);
    ~MainRoomPage() override;

    // Called by the home page on every selection of the meeting space: back to the history tab, reset
    // and reloaded (except right after construction, which has just loaded it).
    void refreshOnShow();
    // 0: history, 1: recordings; other values only hide the history's detail page.
    void switchTab(int tab);

    MeetHistory* historyPage() const;
    RecordCloud* recordPage() const;

private slots:
    void on_btnHistory_clicked(bool checked);
    void on_btnMyRecord_clicked(bool checked);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<Ui::MainRoomPage> ui;
    // Child of this page once made; lives as long as the page.
    QPointer<MeetHistory> m_history;
    // Child of this page while the recordings tab was last chosen.
    QPointer<RecordCloud> m_record;
    // The constructor has just loaded the history, so the first refreshOnShow does nothing.
    bool skipNextRefresh = false;
};

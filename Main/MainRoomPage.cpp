/*
 * Switches one stacked widget between a meeting history page and a recordings page, each built
 * when its tab is first opened. Both tab buttons, the constructor and the refresh go through
 * switchTab, which sets margins, title and checked button and loads the data. The history page
 * then stays alive, while the recordings page is rebuilt on each return to its tab.
 */
#include "Main/MainRoomPage.h"

#include "Meet/MeetHistory.h"
#include "Record/RecordCloud.h"
#include "ui_MainRoomPage.h"

#include <QPainter>

MainRoomPage::MainRoomPage(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::MainRoomPage>())
{
    ui->setupUi(this);
    switchTab(0);
    // switchTab(0) has just loaded the history, so the first refreshOnShow would only load it
    // again.
    skipNextRefresh = true;
    ui->labelRightTitle->hide();
}

// Defined here, where Ui::MainRoomPage is complete, as the unique_ptr needs to delete it.
MainRoomPage::~MainRoomPage() = default;

MeetHistory* MainRoomPage::historyPage() const { return m_history; }

RecordCloud* MainRoomPage::recordPage() const { return m_record; }

void MainRoomPage::refreshOnShow()
{
    if (skipNextRefresh) {
        skipNextRefresh = false;
        return;
    }
    if (m_history)
        m_history->resetTabs();
    // With recordings on show, the page falls back to the history tab, and switchTab loads the
    // data itself.
    if (ui->stackedWidget->currentWidget() != m_history)
        switchTab(0);
    else if (m_history)
        m_history->initData(false);
}

void MainRoomPage::switchTab(int tab)
{
    if (tab == 0) {
        ui->verticalLayout_2->setContentsMargins(24, 0, 24, 24);
        ui->labelRightTitle->hide();
        if (!m_history) {
            m_history = new MeetHistory(this);
            ui->stackedWidget->insertWidget(0, m_history);
        }
        // Comes before the delete below, so the stack never loses the page it is showing.
        ui->stackedWidget->setCurrentWidget(m_history);
        ui->labelRightTitle->setText(ui->btnHistory->text());
        m_history->resetTabs();
        m_history->initData(false);
        ui->btnHistory->setChecked(true);
        // Nothing of the recordings page is kept between visits of its tab.
        delete m_record.data();
    } else if (tab == 1) {
        ui->verticalLayout_2->setContentsMargins(0, 0, 0, 24);
        ui->labelRightTitle->show();
        if (!m_record) {
            m_record = new RecordCloud(this);
            ui->stackedWidget->insertWidget(1, m_record);
        }
        ui->stackedWidget->setCurrentWidget(m_record);
        ui->labelRightTitle->setText(ui->btnMyRecord->text());
        m_record->refresh(false);
        ui->btnMyRecord->setChecked(true);
    }
    if (m_history)
        m_history->hideDetail();
}

void MainRoomPage::on_btnHistory_clicked(bool) { switchTab(0); }

void MainRoomPage::on_btnMyRecord_clicked(bool) { switchTab(1); }

void MainRoomPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(227, 229, 236, 255), 1));
    // Drawn through the middle of the top pixel row: on the edge itself the antialiased line would cover
    // half a row and show a paler colour.
    painter.drawLine(QLineF(0, 0.5, width(), 0.5));
}

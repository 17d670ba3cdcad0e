/*
 * Puts two booking forms on one stacked widget inside a scrolling window and fits title, button
 * text, bottom bar and content size to the form in use. Page changes go through showPage(),
 * because m_page decides which form the bottom button submits. The window hides once a form has
 * sent its request, and a form's requestError signal brings it back with the entries still in
 * place.
 */
#include "Meet/MeetBook.h"
#include "ui_MeetBook.h"

#include "DataCenter.h"
#include "Meet/MeetData.h"
#include "Meet/MeetSeminar.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>

#include <algorithm>

MeetBook::MeetBook(QWidget* parent) : RollWidget(parent), ui(std::make_unique<Ui::MeetBook>())
{
    // 2: the form on a content widget of its own, in the scroll area
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("bookContent"));
    ui->setupUi(m_content);
    setContentWidget(m_content, false, false);

    // 3
    setButtonText(tr("预约会议"));
    setWindowKind(2);
    setDpiFixedSize(740, 620);
    trackDpiChanges();
    setWindowTitle(tr("预约会议"));
    setStyleSheet(QStringLiteral("background: #FFFFFF;"));

    // 4-5: the two forms
    m_video = new MeetData(this);
    connect(m_video, &MeetData::requestError, this, &QWidget::show);
    m_content->setFixedSize(m_video->size());
    ui->stackedWidget->addWidget(m_video);
    m_seminar = new MeetSeminar(this);
    connect(m_seminar, &MeetSeminar::requestError, this, &QWidget::show);
    ui->stackedWidget->addWidget(m_seminar);

    // 6
    m_videoSize = m_video->size();
    // showPage() sizes the content from these two records and not from the forms, since the
    // stacked widget's layout may resize a form later.
    m_seminarSize = m_seminar->size();

    // 7
    connect(m_video, &MeetData::notify_tab_meetting_signal, this, &MeetBook::switch_tab_meetting_slot);
    connect(m_seminar, &MeetSeminar::notify_tab_meetting_signal, this, &MeetBook::switch_tab_meetting_slot);
    connect(this, &RollWidget::signalBtnClicked, this, &MeetBook::slotBtnClicked);
    connect(DataCenter::instance(), &DataCenter::logoutClosePopWindow, this, &QWidget::hide);
    // The tab bar stays hidden; its buttons still lead to their forms.
    connect(ui->videoBtn, &QPushButton::clicked, this, [this] { showPage(0); });
    // The seminar form is emptied before it shows, so nothing from an earlier seminar stays in it;
    // the video button only switches the page.
    connect(ui->seminarBtn, &QPushButton::clicked, this, [this] {
        m_seminar->resetForm();
        showPage(1);
    });
    ui->widget->hide();
}

MeetBook::~MeetBook() = default;

void MeetBook::showPage(int page)
{
    m_page = page;
    ui->stackedWidget->setCurrentIndex(page);
    ui->videoBtn->setChecked(page == 0);
    ui->seminarBtn->setChecked(page == 1);
    // Nothing to submit while the seminar form says the user may not book seminars; its page then
    // fills the window.
    const bool bar = page == 0 || !m_seminar->showsNoPermission();
    setBottomVisible(bar);
    QSize size = page == 1 ? m_seminarSize : m_videoSize;
    // Without the bar the content fills at least the window: a form 600 high in a window 680 high
    // gets 680.
    if (!bar)
        size.setHeight(std::max(size.height(), height()));
    m_content->setFixedSize(size);
}

void MeetBook::resetForm()
{
    // 1-2
    setWindowTitle(tr("预约会议"));
    setButtonText(tr("预约会议"));
    m_video->resetForm();
    m_seminar->resetForm();
    // 3-4
    ui->widget->hide();
    ui->videoBtn->setEnabled(true);
    ui->seminarBtn->setEnabled(true);
    showPage(0);
}

void MeetBook::loadMeeting(const QString& meetingId, const QString& seminarFlag, bool bookAgain)
{
    // Booking again leaves the texts as they stand, so the new-booking texts need a resetForm()
    // beforehand.
    if (!bookAgain) {
        setWindowTitle(tr("编辑预约会议"));
        setButtonText(tr("确认编辑"));
    }
    if (seminarFlag == QLatin1String("1")) {
        m_seminar->resetForm();
        m_seminar->loadMeeting(meetingId, tr("研讨会"), bookAgain);
        showPage(1);
        return;
    }
    m_video->loadMeeting(meetingId, tr("视频会议"), bookAgain);
    showPage(0);
}

void MeetBook::slotBtnClicked()
{
    // False means that nothing was sent: the window then stays open for the user to correct the
    // form.
    const bool sent = m_page == 1 ? m_seminar->submitBooking() : m_video->submitBooking();
    if (sent)
        hide();
}

void MeetBook::switch_tab_meetting_slot(QString type, QString a2, QString a3, QString a4)
{
    emit notify_tab_meetting_signal(type, a2, a3, a4);
}

void MeetBook::closeEvent(QCloseEvent* event)
{
    // The window is kept and shown again later, so it is scrolled back to the top for the next
    // opening.
    scrollArea()->verticalScrollBar()->setValue(0);
    RollWidget::closeEvent(event);
}

void MeetBook::showEvent(QShowEvent* event) { RollWidget::showEvent(event); }

/*
 * Shows a small meeting window with labels, toasts and four buttons, along with a mask and an
 * attendee window. The static functions queue their work to the GUI thread, where it runs in the
 * order queued, so a call returns before its effect shows. They share g_window, the window in use,
 * and g_pendingToast, which holds a toast until open() creates a window. Clicks travel the other
 * way, through meetsdkengine to the agent's thread.
 */
#include "MeetSdkWindow.h"

#include "MeetSdkEngine.h"
#include "Tools/widgets/WindowPlacement.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace meetsdkagent;

namespace {

// Turns null by itself when the window is deleted, which is why the queued tasks test it before
// each use. GUI thread only.
QPointer<MeetSdkWindow> g_window;

// A toast asked for before the meeting window opened (the client shows the join check's notice as soon
// as the join result comes, while the window follows the entry notifications): shown by the next window
// that opens within its time. GUI thread only.
struct PendingToast
{
    QString text;
    int seconds = 0;
    QElapsedTimer asked;
};
PendingToast g_pendingToast;

// Runs `fn` on the GUI thread, when there is a widgets application at all.
void onGui(std::function<void()> fn)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!qobject_cast<QApplication*>(app))
        return;
    // Queued even when the caller is already on the GUI thread, so `fn` must own what it uses: the
    // callers capture their texts by value.
    QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

// The client's window the meeting opens over: the active one, else the first plain window on screen.
QWidget* clientWindow()
{
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // The Qt::Window test also passes over the mask and the attendee window, which are
        // Qt::Tool.
        if (w->isVisible() && w != g_window.data() && w->windowType() == Qt::Window)
            return w;
    }
    return nullptr;
}

} // namespace

const char* const MeetSdkWindow::kWindowClass = "FrameWorkWnd";
const char* const MeetSdkWindow::kMaskClass = "ConfMaskWnd";
const char* const MeetSdkWindow::kParticipantClass = "ParticipantWnd";

MeetSdkWindow::MeetSdkWindow(const QString& subject, const QString& number, const QString& watermark)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setProperty("windowClass", QString::fromLatin1(kWindowClass));
    setWindowTitle(tr("会议"));
    setMinimumSize(480, 300);

    m_subject = new QLabel(subject, this);
    m_subject->setObjectName(QStringLiteral("subject"));
    m_number = new QLabel(tr("会议号：%1").arg(number), this);
    m_number->setObjectName(QStringLiteral("number"));
    m_watermark = new QLabel(watermark, this);
    m_watermark->setObjectName(QStringLiteral("watermark"));
    m_watermark->setStyleSheet(QStringLiteral("color: rgba(0, 0, 0, 60);"));
    m_toast = new QLabel(this);
    m_toast->setObjectName(QStringLiteral("toast"));
    m_toast->setAlignment(Qt::AlignCenter);
    m_toast->hide();

    auto* invite = new QPushButton(tr("邀请"), this);
    invite->setObjectName(QStringLiteral("invite"));
    auto* share = new QPushButton(tr("共享"), this);
    share->setObjectName(QStringLiteral("share"));
    auto* info = new QPushButton(tr("会议信息"), this);
    info->setObjectName(QStringLiteral("info"));
    auto* leave = new QPushButton(tr("离开会议"), this);
    leave->setObjectName(QStringLiteral("leave"));

    // The buttons the client customised hand their clicks back through the notification interface.
    connect(invite, &QPushButton::clicked, this, [] {
        meetsdkengine::raise([](MeetAgentNotify* n) { n->OnClickInjectBtn(0, 0, "invite"); });
    });
    connect(share, &QPushButton::clicked, this, [] {
        meetsdkengine::raise([](MeetAgentNotify* n) { n->OnClickInjectBtn(4, 0, "share"); });
    });
    connect(info, &QPushButton::clicked, this, [info] {
        // Worked out here because widgets may be touched on the GUI thread only; the notification
        // carries just the finished point, the button's lower left corner in screen coordinates.
        const QPoint at = info->mapToGlobal(QPoint(0, info->height()));
        meetsdkengine::raise([at](MeetAgentNotify* n) { n->OnShowExternalConfInfoWnd(at.x(), at.y()); });
    });
    // The click does not close the window itself; it only asks the engine to end the meeting.
    connect(leave, &QPushButton::clicked, this, [] { meetsdkengine::endMeeting(0); });

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {invite, share, info, leave})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_subject);
    layout->addWidget(m_number);
    layout->addStretch();
    layout->addWidget(m_watermark, 0, Qt::AlignCenter);
    layout->addWidget(m_toast);
    layout->addStretch();
    layout->addLayout(buttons);

    // Has no parent, so Qt does not delete it along with this window; the destructor has to.
    m_mask = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    m_mask->setProperty("windowClass", QString::fromLatin1(kMaskClass));
}

MeetSdkWindow::~MeetSdkWindow()
{
    // Either pointer may be null here, for instance when no share runs, and deleting null does
    // nothing.
    delete m_mask.data();
    delete m_participants.data();
}

void MeetSdkWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // geometry() leaves out the window frame, so the mask covers the inner area. The mask is null
    // until the end of the constructor.
    if (m_mask)
        m_mask->setGeometry(geometry());
}

void MeetSdkWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_mask)
        m_mask->setGeometry(geometry());
}

void MeetSdkWindow::setSharing(bool sharing)
{
    onGui([sharing] {
        if (!g_window)
            return;
        if (!sharing) {
            // Deleting clears the QPointer, so the next share builds a new window; without a
            // running share this does nothing.
            delete g_window->m_participants.data();
            return;
        }
        if (g_window->m_participants)
            return;
        auto* participants = new QWidget(nullptr, Qt::Tool);
        participants->setProperty("windowClass", QString::fromLatin1(kParticipantClass));
        participants->setWindowTitle(tr("参会者"));
        participants->resize(240, 400);
        // Starts from the outer frame, unlike the mask. With a frame at x 100 and 480 wide,
        // topRight() has x 579, so the point asked for has x 587, level with the frame's top.
        WindowPlacement::moveTo(participants, g_window->frameGeometry().topRight() + QPoint(8, 0), g_window);
        participants->show();
        g_window->m_participants = participants;
    });
}

void MeetSdkWindow::open(const QString& subject, const QString& number, const QString& watermark)
{
    onGui([subject, number, watermark] {
        if (g_window)
            g_window->close();
        QWidget* client = clientWindow();
        g_window = new MeetSdkWindow(subject, number, watermark); // deletes itself when closed
        g_window->adjustSize();
        WindowPlacement::centre(g_window, client);
        g_window->show();
        // A toast of 3 seconds asked for 2 seconds ago passes (2000 < 3000) and then shows for its
        // full 3 seconds; after 3 seconds or more it is dropped.
        if (!g_pendingToast.text.isEmpty() && g_pendingToast.asked.isValid()
            && g_pendingToast.asked.elapsed() < std::max(1, g_pendingToast.seconds) * 1000)
            g_window->showToastNow(g_pendingToast.text, g_pendingToast.seconds);
        // Cleared whether shown or expired, so that no later window picks it up.
        g_pendingToast = PendingToast();
    });
}

void MeetSdkWindow::showToast(const QString& text, int seconds)
{
    onGui([text, seconds] {
        if (!g_window) {
            // There is one slot: a second toast before the window opens replaces the first and
            // restarts the clock.
            g_pendingToast.text = text;
            g_pendingToast.seconds = seconds;
            g_pendingToast.asked.start();
            return;
        }
        g_window->showToastNow(text, seconds);
    });
}

void MeetSdkWindow::showToastNow(const QString& text, int seconds)
{
    QLabel* toast = m_toast;
    toast->setText(text);
    toast->show();
    // Zero or negative seconds count as 1. The label is the timer's context, so nothing runs once
    // it is deleted. The text comparison keeps this timer from hiding a different toast that has
    // since replaced this one.
    QTimer::singleShot(std::max(1, seconds) * 1000, toast, [toast, text] {
        if (toast->text() == text)
            toast->hide();
    });
}

void MeetSdkWindow::setWaterMark(const QString& text)
{
    onGui([text] {
        if (g_window)
            g_window->m_watermark->setText(text);
    });
}

void MeetSdkWindow::close()
{
    onGui([] {
        // The qualifier selects the widget's own close; the plain name would find this static
        // function and merely queue it again.
        if (g_window)
            g_window->QWidget::close();
    });
}

MeetSdkWindow* MeetSdkWindow::current() { return g_window; }

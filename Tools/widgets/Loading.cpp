/*
 * Turns a mutex-guarded count into the start and end of a topmost window, its gif and a
 * single-shot timer. showLoading acts on the step from 0 to 1 and hideLoading on the return to 0;
 * the time-out takes the same exit through endLoading. The lock covers only the count, so the
 * widget calls belong on the GUI thread.
 */
#include "Tools/widgets/Loading.h"
#include "ui_Loading.h"

#include "Tools/util/AppResources.h"
#include "Tools/widgets/DialogHost.h"

#include <QIcon>
#include <QMutexLocker>

namespace {
QMutex g_countMutex;
int g_count = 0;
}

Loading::Loading(QWidget* parent, int timeoutMs)
    : MDialogBase(parent), ui(std::make_unique<Ui::Loading>())
{
    initAppResources();
    ui->setupUi(this);
    setWindowTitle(QStringLiteral(" "));
    setWindowIcon(QIcon(QStringLiteral(":/res/logo/128.png")));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground, true);
    ui->label->setFixedSize(40, 40);
    adjustSize();
    ui->label->setImage(QStringLiteral(":/res/loading.gif"))->setImageSize(40, 40)->setCentered();
    setWindowModality(Qt::ApplicationModal);

    // A lost hide request must not leave the application blocked: at the time-out every level goes.
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(timeoutMs);
    connect(&m_hideTimer, &QTimer::timeout, this, [this] {
        {
            // The inner scope releases the lock before endLoading touches widgets.
            QMutexLocker lock(&g_countMutex);
            g_count = 0;
        }
        endLoading();
    });
    setDpiFixedSize(0, 0);
    trackDpiChanges();
}

Loading::~Loading() = default;

int Loading::nestingCount()
{
    QMutexLocker lock(&g_countMutex);
    return g_count;
}

bool Loading::isAnimating() const { return ui->label->isMoviePlaying(); }

void Loading::showLoading()
{
    if (QWidget* main = DialogHost::window()) {
        const QPoint centre = main->geometry().center();
        // Nested calls recentre too. A centre at x 960 and a width of 40 give a left edge of 940.
        move(centre.x() - width() / 2, centre.y() - height() / 2);
    }
    bool first = false;
    {
        QMutexLocker lock(&g_countMutex);
        first = g_count == 0;
        ++g_count;
    }
    if (first) {
        ui->label->startMovie();
        show();
        // Started by the first request only; nested ones do not extend the time.
        m_hideTimer.start();
    }
}

void Loading::hideLoading()
{
    {
        QMutexLocker lock(&g_countMutex);
        // A hide that arrives after the time-out finds 0 and must not push the count below it, or
        // the next show would not count as the first.
        if (g_count > 0)
            --g_count;
        if (g_count != 0)
            return;
    }
    endLoading();
}

void Loading::endLoading()
{
    hide();
    m_hideTimer.stop();
    ui->label->stopMovie();
}

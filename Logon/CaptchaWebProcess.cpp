/*
 * Shows the slider page of a helper process inside a window of this one. startCaptcha() clears the
 * previous attempt, lays a cover and starts a helper with the client's settings. Its output lines
 * pass through readEvents() to handleEvent(), where the window announcement leads to embed(),
 * which answers with the show command. m_helper points to the current attempt's process and
 * m_ended records that the attempt has reported its result. Failures meet in fail(), while hiding
 * the window lets the helper go through endHelper().
 */
#include "Logon/CaptchaWebProcess.h"

#include "Logon/CaptchaHelperProtocol.h"
#include "Logon/CaptchaHelperSettings.h"
#include "QsLog/Logger.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/WebCover.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHideEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

namespace P = CaptchaHelperProtocol;

namespace {
// The card of the slider page, as CaptchaWeb lays it out.
const QSize kCardSize(291, 324);
const int kMargin = 12;
// Relative to the card, which starts inside the margin: CaptchaWeb's (277, 23) less 12 each way.
const QPoint kClosePosition(265, 11);
// A helper asked to end (its input closed) that is still there after this is killed.
const int kEndGraceMs = 5000;
} // namespace

CaptchaWebProcess::CaptchaWebProcess(const QString& helperProgram, QWidget* parent)
    : CaptchaImpl(parent), m_program(helperProgram)
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_TranslucentBackground);
    setDarkShadow();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    m_card = new QWidget(this);
    m_card->setObjectName(QStringLiteral("card"));
    m_card->setFixedSize(kCardSize);
    m_card->setStyleSheet(QStringLiteral("#card { border: 1px solid rgba(142,152,180,0.2500); border-radius: 8px; background-color: white; }"));
    outer->addWidget(m_card);
    m_cardLayout = new QVBoxLayout(m_card);
    m_cardLayout->setContentsMargins(0, 0, 0, 0);

    m_error = new QLabel(m_card);
    m_error->setObjectName(QStringLiteral("captchaError"));
    m_error->setWordWrap(true);
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setContentsMargins(24, 0, 24, 0);
    m_error->setStyleSheet(QStringLiteral("color: #333333; font-size: 13px;"));
    m_error->hide();
    m_cardLayout->addWidget(m_error);

    // Under the helper's window while that is shown; the way out when it is not.
    m_close = new QPushButton(m_card);
    m_close->setObjectName(QStringLiteral("captchaClose"));
    m_close->setStyleSheet(QStringLiteral("image: url(:/res/login/verifycode/close.png);border:0px;"));
    m_close->setFixedSize(16, 16);
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->move(kClosePosition);
    // m_ended is set before the signal and the close, so that the helper's exit or a late event is
    // no longer taken for a failure or a second result.
    connect(m_close, &QPushButton::clicked, this, [this] {
        m_ended = true;
        emit captcha_cancel();
        close();
    });

    // Catches a helper that runs but stays silent, which neither errorOccurred nor finished would
    // report. The timer stops when a valid window id arrives.
    m_answerLimit.setSingleShot(true);
    m_answerLimit.setInterval(kAnswerLimitMs);
    connect(&m_answerLimit, &QTimer::timeout, this, [this] {
        fail(QStringLiteral("the captcha helper did not announce its window within %1 ms").arg(kAnswerLimitMs));
    });
    adjustSize();
}

CaptchaWebProcess::~CaptchaWebProcess()
{
    // Disconnected first, because waitForFinished() can deliver the process's signals and their
    // handlers would work on a window being destroyed. The wait blocks for at most kEndGraceMs.
    if (m_helper && m_helper->state() != QProcess::NotRunning) {
        m_helper->disconnect(this);
        m_helper->closeWriteChannel();
        if (!m_helper->waitForFinished(kEndGraceMs))
            m_helper->kill();
    }
}

QString CaptchaWebProcess::helperBesideProgram()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/TessalyCaptcha");
}

// Window ids from the helper are X11 ids, so another platform plugin gives false even when the
// program is there; CaptchaFactory then uses CaptchaWeb in this process.
bool CaptchaWebProcess::canRun(const QString& helperProgram)
{
    return QGuiApplication::platformName() == QLatin1String("xcb") && QFileInfo(helperProgram).isExecutable();
}

void CaptchaWebProcess::startCaptcha()
{
    // The old attempt is cleared away before m_ended is reset, so its helper is already
    // disconnected and cannot report into the new one.
    endHelper();
    removeContainer();
    showError(false);
    m_ended = false;
    delete m_cover.data();
    m_cover = Utils::showWebCover(m_card, kCardSize.width(), kCardSize.height(), false);
    // Faded out once the helper's window shows, the cover goes with its gif: kept hidden, the gif would
    // go on stepping and holding every decoded frame for the rest of the session.
    m_cover->setAttribute(Qt::WA_DeleteOnClose);

    auto* helper = new QProcess(this);
    m_helper = helper;
    helper->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Each handler keeps its own process pointer and compares it with m_helper: signals of a
    // process that is no longer current must not act on the present attempt.
    connect(helper, &QProcess::readyReadStandardOutput, this, [this, helper] {
        if (helper == m_helper)
            readEvents();
    });
    connect(helper, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this, [this, helper] {
        helper->deleteLater();
        if (helper == m_helper)
            onHelperFinished();
    });
    connect(helper, &QProcess::errorOccurred, this, [this, helper](QProcess::ProcessError error) {
        // A failed start is the one error that no finished() follows, so it is handled here; a
        // crash also emits finished() and goes to onHelperFinished().
        if (error != QProcess::FailedToStart)
            return;
        helper->deleteLater();
        if (helper == m_helper)
            fail(QStringLiteral("the captcha helper %1 did not start: %2").arg(m_program, helper->errorString()));
    });
    // The JSON goes to the program as a single argument without a shell in between, so its quotes
    // need no escaping.
    helper->start(m_program, {QString::fromUtf8(CaptchaHelperSettings::current().toJson())});
    m_answerLimit.start();
    APP_LOG(LOG_INFO, QStringLiteral("captcha helper started: %1").arg(m_program));
    show();
    m_close->raise();
}

void CaptchaWebProcess::readEvents()
{
    // A partial line stays in the process's buffer until its newline comes. m_helper is tested
    // again on each round because handling an event can clear it, through fail() or through
    // close() and hideEvent().
    while (m_helper && m_helper->canReadLine()) {
        const QJsonDocument document = QJsonDocument::fromJson(m_helper->readLine());
        if (document.isObject())
            handleEvent(document.object());
    }
}

void CaptchaWebProcess::handleEvent(const QJsonObject& event)
{
    const QString name = event.value(P::kEvent).toString();
    // Missing values read as 0 and make the size empty: embed() then falls back to the card's
    // size, and a size event is ignored.
    const QSize size(event.value(P::kWidth).toInt(), event.value(P::kHeight).toInt());
    if (name == P::kWindow) {
        bool ok = false;
        const quint64 id = event.value(P::kId).toString().toULongLong(&ok);
        if (!ok || id == 0) {
            fail(QStringLiteral("the captcha helper announced no window"));
            return;
        }
        m_answerLimit.stop();
        embed(WId(id), size);
    } else if (name == P::kSize) {
        if (m_container && !size.isEmpty())
            m_container->setFixedSize(size);
    } else if (name == P::kSuccess) {
        const QString token = event.value(P::kToken).toString();
        if (token.isEmpty() || m_ended || !isVisible())
            return;
        // Set before the signal, since its receivers may run arbitrary code and close() makes the
        // helper exit; neither may lead to a second report.
        m_ended = true;
        emit captcha_match_success(token);
        close();
    } else if (name == P::kCancel) {
        if (m_ended || !isVisible())
            return;
        m_ended = true;
        emit captcha_cancel();
        close();
    }
}

void CaptchaWebProcess::embed(WId window, const QSize& size)
{
    QWindow* foreign = QWindow::fromWinId(window);
    if (!foreign) {
        fail(QStringLiteral("the captcha helper's window %1 cannot be taken in").arg(quint64(window)));
        return;
    }
    removeContainer();
    // The container takes ownership of `foreign`, so deleting the container in removeContainer()
    // also frees that QWindow object.
    m_container = QWidget::createWindowContainer(foreign, m_card);
    m_container->setFixedSize(size.isEmpty() ? kCardSize : size);
    m_cardLayout->addWidget(m_container);
    m_container->show();
    // Shown only now that it is inside this window, so that no window manager ever takes it as its own.
    m_helper->write(QJsonDocument(QJsonObject{{QString(P::kCommand), QString(P::kShow)}}).toJson(QJsonDocument::Compact) + '\n');
    if (m_cover)
        Utils::fadeOut(m_cover);
}

// Exit code and status are read before the pointer is cleared. After a reported result or with the
// window hidden, the exit is expected and stays silent; otherwise the user sees the error text.
void CaptchaWebProcess::onHelperFinished()
{
    const int code = m_helper ? m_helper->exitCode() : -1;
    const bool crashed = m_helper && m_helper->exitStatus() == QProcess::CrashExit;
    m_helper.clear();
    removeContainer();
    if (m_ended || !isVisible())
        return;
    fail(crashed ? QStringLiteral("the captcha helper crashed") : QStringLiteral("the captcha helper ended early (exit code %1)").arg(code));
}

// The pointer is cleared and the signals are disconnected before kill(), so that the resulting
// finished() does not reach onHelperFinished() and fail a second time. The process then deletes
// itself when it finishes. The window stays open with the error text, and its close button reports
// the cancel.
void CaptchaWebProcess::fail(const QString& why)
{
    APP_LOG(LOG_ERROR, QStringLiteral("captcha page not available: %1").arg(why));
    m_answerLimit.stop();
    if (m_helper) {
        QProcess* helper = m_helper.data();
        m_helper.clear();
        helper->disconnect(this);
        connect(helper, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), helper, &QObject::deleteLater);
        helper->kill();
    }
    removeContainer();
    delete m_cover.data();
    if (isVisible())
        showError(true);
}

// The text is set on each call, so it follows the translation in force at that moment.
void CaptchaWebProcess::showError(bool shown)
{
    m_error->setText(tr("安全验证无法显示，请关闭此窗口后重试"));
    m_error->setVisible(shown);
    m_close->raise();
}

// Lets the current helper go without blocking, unlike the destructor. Clearing m_helper first
// makes the process a stranger to later attempts, so a new one can start while the old is still
// shutting down.
void CaptchaWebProcess::endHelper()
{
    m_answerLimit.stop();
    if (!m_helper)
        return;
    QProcess* helper = m_helper.data();
    m_helper.clear();
    helper->disconnect(this);
    connect(helper, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), helper, &QObject::deleteLater);
    // No finished() will come from a process that is not running, so the deletion is scheduled
    // directly.
    if (helper->state() == QProcess::NotRunning) {
        helper->deleteLater();
        return;
    }
    // Its input closed, the helper ends by itself; one that does not is killed.
    helper->closeWriteChannel();
    // The helper is the timer's context object: once it has finished and been deleted, the call is
    // dropped and the pointer is not used.
    QTimer::singleShot(kEndGraceMs, helper, [helper] {
        if (helper->state() != QProcess::NotRunning)
            helper->kill();
    });
}

// Can be called repeatedly: m_container is a QPointer, which turns null with the deletion, so a
// second call returns at once.
void CaptchaWebProcess::removeContainer()
{
    if (!m_container)
        return;
    m_cardLayout->removeWidget(m_container);
    // Deleting the container leaves the helper's window alone; it goes with the helper.
    delete m_container.data();
}

void CaptchaWebProcess::hideEvent(QHideEvent* event)
{
    CaptchaImpl::hideEvent(event);
    // A spontaneous hide comes from the window system, as when minimising, and keeps the helper
    // and its page; close() and hide() end it.
    if (!event->spontaneous())
        endHelper();
}

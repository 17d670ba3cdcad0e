/*
 * Runs one captcha attempt after another, each with its own token and puzzle. startCaptcha()
 * requests a token, and the window appears only when takeToken() has both the token and a puzzle
 * built from the picture. Slider moves keep the matched flag current, and a release acts on it: a
 * match starts the success display, after which the token is emitted, while a miss starts a pause
 * and then a new request. Cancelling, a refused token and a puzzle that cannot be built all close
 * the window through endAttempt().
 */
#include "Logon/Captcha.h"
#include "ui_Captcha.h"

#include "Logon/SlidePuzzle.h"

#include "QsLog/Logger.h"
#include "Tools/net/AnswerFailure.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/RequestOptions.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/net/ServicePaths.h"
#include "Tools/util/FileUtils.h"
#include "translation/translateText.h"

#include <QFile>
#include <QJsonObject>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

namespace {
const char kNormalStyle[] = "font-size:16px;color: rgba(29, 35, 65, 1);font-weight:bold;";
const char kErrorStyle[] = "font-size:16px;color: red;font-weight:bold;";
const char kTokenTag[] = "TOKEN";
const char kPictureCopy[] = "codeverifybg.png";
} // namespace

Captcha::Captcha(QWidget* parent) : CaptchaImpl(parent), ui(std::make_unique<Ui::Captcha>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowModality(Qt::WindowModal);
    ui->small_img->setStyleSheet(QStringLiteral("QLabel {background-color: transparent;}"));
    ui->success_mask->hide();
    ui->success->hide();
    ui->success_tip->hide();
    ui->label->setText(translateText(QStringLiteral("安全验证")));
    ui->success_tip->setText(translateText(QStringLiteral("验证成功")));

    successTimer = new QTimer(this);
    successTimer->setSingleShot(true);
    // A coarse timer may end the success display up to 5 % early; it is promised for 2 s.
    successTimer->setTimerType(Qt::PreciseTimer);
    connect(successTimer, &QTimer::timeout, this, &Captcha::onSuccessTimeout);
    retryTimer = new QTimer(this);
    retryTimer->setSingleShot(true);
    retryTimer->setInterval(1000);
    connect(retryTimer, &QTimer::timeout, this, &Captcha::on_pushButton_3_clicked);

    request = new HttpRequrest(this);
    connect(request, &HttpRequrest::response, this, &Captcha::handleHttpResponse);
    // Both signals end in the same slot, so the routes registered below decide between success and
    // failure.
    connect(request, &HttpRequrest::requestFail, this, &Captcha::handleHttpResponse);
    // Every failure is told here, a transfer failure with the connection text it carries.
    m_answers.on(QString::fromLatin1(kTokenTag), this, &Captcha::takeToken)
        .currentBy(m_tokenAnswers)
        .logsFailure()
        .shows(AnswerRoutes::Nothing)
        .onFailure([this](const HttpAnswer& answer) {
            // The attempt is closed before the box opens, so no puzzle is left usable behind the
            // message.
            tokenRefused();
            AnswerFailure::showBoxAlways(answer, this);
        });
    ui->label_text->setFixedWidth(250);
    setDpiFixedSize(0, 0);
}

// Defined here because the unique_ptr needs the complete Ui::Captcha to delete it, and the header
// only declares that type.
Captcha::~Captcha() = default;

void Captcha::startCaptcha()
{
    token.clear();
    requestToken();
}

void Captcha::requestToken()
{
    // Blocks slider releases until takeToken(), tokenRefused() or a cancel clears it; after a
    // wrong release the old puzzle stays visible during this wait.
    waitingForToken = true;
    // The answer is the bare token: the request log shows it masked. Every failure comes back here, so
    // that the attempt ends instead of leaving an old puzzle without a token on screen.
    QVariantMap* options = RequestOptions().maskAnswerInLog().failuresToOwner().stamp(m_tokenAnswers).release();
    request->post(ServiceAddress::api(ServicePaths::captchaToken),
                  QJsonObject(), QString::fromLatin1(kTokenTag), false, options);
}

void Captcha::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options)
{
    m_answers.dispatch(code, body, tag, options);
}

void Captcha::tokenRefused()
{
    waitingForToken = false;
    m_tokenAnswers.invalidate();
    // Whatever was on screen belongs to a token that is gone: the attempt ends here.
    endAttempt();
}

void Captcha::takeToken(const HttpAnswer& answer)
{
    waitingForToken = false;
    m_tokenAnswers.invalidate();
    token = QString::fromUtf8(answer.raw());
    // An empty token ends the attempt before any picture work. If the puzzle fails, the token is
    // dropped too, so no token is kept without a puzzle to solve for it.
    if (token.isEmpty() || !buildFromPicture()) {
        token.clear();
        endAttempt();
        AnswerFailure::showMessage(tr("安全验证暂时无法显示，请稍后重试"), this);
        return;
    }
    show();
}

bool Captcha::buildFromPicture()
{
    // Without the image code no copy of the picture would help (the module logged why).
    if (!SlidePuzzle::imageCodeAvailable())
        return false;
    const QString source = pictureSource.isEmpty() ? pictureResource() : pictureSource;
    const QString path = FileUtils::copyToTemp(source, QString::fromLatin1(kPictureCopy));
    APP_LOG(LOG_DEBUG, QStringLiteral("imagePath: %1").arg(path));
    if (buildPuzzle(path))
        return true;
    // A damaged copy would spoil every later puzzle: make it again from the resource.
    APP_LOG(LOG_WARN, QStringLiteral("captcha picture copy unreadable, rewritten: %1").arg(path));
    QFile::remove(path);
    const QString fresh = FileUtils::copyToTemp(source, QString::fromLatin1(kPictureCopy));
    // A second failure is final and makes takeToken() show its message. Each try draws its own
    // hole position.
    return buildPuzzle(fresh);
}

bool Captcha::buildPuzzle(const QString& path)
{
    return buildPuzzle(path, SlidePuzzle::drawTarget(ui->big_img->size()));
}

bool Captcha::buildPuzzle(const QString& path, const QPoint& target)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QSize size = ui->big_img->size();
    const SlidePuzzle puzzle = SlidePuzzle::make(file.readAll(), size, target);
    // Nothing has been changed up to here, so a picture that does not decode leaves the previous
    // puzzle and its answer intact.
    if (puzzle.isNull())
        return false;
    targetX = target.x();
    targetY = target.y();
    hexagon = puzzle.hexagon;
    matched = false;
    ui->big_img->setPixmap(QPixmap::fromImage(puzzle.background));
    ui->small_img->resize(SlidePuzzle::kBox, SlidePuzzle::kBox);
    ui->small_img->setPixmap(QPixmap::fromImage(puzzle.piece));
    // The piece starts at the left edge, already at the height of the hole, so the slider only has
    // to move it sideways.
    ui->small_img->move(0, targetY);
    return true;
}

void Captcha::setInstruction(const QString& text, bool error)
{
    ui->label_text->setText(text);
    ui->label_text->setStyleSheet(QString::fromLatin1(error ? kErrorStyle : kNormalStyle));
}

// Stops both timers so that neither a success nor a retry can follow once the window is closed.
// The token and waitingForToken are left as they are; callers deal with those themselves.
void Captcha::endAttempt()
{
    successTimer->stop();
    retryTimer->stop();
    ui->success_mask->hide();
    ui->success->hide();
    ui->success_tip->hide();
    matched = false;
    hide();
}

void Captcha::on_horizontalSlider_sliderMoved(int value)
{
    const int w = ui->big_img->width();
    // The slider value is a percentage of the picture width: with a width of 300, value 40 puts
    // the piece at 120. The limit below keeps the whole piece inside the picture at the right end.
    int p = value * w / 100;
    if (p > w - SlidePuzzle::kBox)
        p = w - SlidePuzzle::kBox;
    ui->small_img->move(p, targetY);
    // Accepts at most 2 pixels either side: a piece at 120 matches a targetX from 118 to 122. One
    // slider step moves it by width / 100 pixels, so in a picture wider than 500 pixels a step
    // could jump over this 5 pixel window.
    matched = targetX - 3 < p && p < targetX + 3;
}

void Captcha::on_horizontalSlider_sliderReleased()
{
    if (ui->horizontalSlider->isDragBlocked())
        return;
    // A release on a hidden window, during the success display, the pause after a wrong one or the wait for the next token
    // starts nothing new.
    if (!isVisible() || successTimer->isActive() || retryTimer->isActive() || waitingForToken)
        return;
    if (matched) {
        setInstruction(translateText(QStringLiteral("拖动下方滑块完成拼图")), false);
        ui->success_mask->show();
        ui->success->show();
        ui->success_tip->show();
        // The token is not emitted yet; onSuccessTimeout() does that when the display ends, and a
        // cancel before then stops it.
        successTimer->start(2000);
        return;
    }
    setInstruction(translateText(QStringLiteral("验证错误，请重试")), true);
    // The timer runs the same slot as the refresh button, so a wrong release costs the token and
    // brings a new puzzle.
    retryTimer->start();
}

void Captcha::onSuccessTimeout()
{
    // The window is closed before the signal goes out. The copy keeps the emitted token unchanged
    // even if a receiver calls startCaptcha(), which clears the member.
    const QString solved = token;
    endAttempt();
    if (solved.isEmpty())
        return;
    emit captcha_match_success(solved);
}

void Captcha::on_pushButton_3_clicked()
{
    // A click during the pause would otherwise be followed by a second token request when the
    // timer fires.
    retryTimer->stop();
    startCaptcha();
    // Reset here as well as in showEvent(), because show() on a window that is already visible
    // sends no show event.
    ui->horizontalSlider->setValue(0);
    setInstruction(translateText(QStringLiteral("拖动下方滑块完成拼图")), false);
}

void Captcha::on_pushButton_clicked()
{
    ui->small_img->move(0, targetY);
    ui->horizontalSlider->setValue(0);
    // Keeps the text and only takes the red error style off.
    setInstruction(ui->label_text->text(), false);
    waitingForToken = false;
    // Without this, a token that arrives after the cancel would reach takeToken() and open the
    // window again.
    m_tokenAnswers.invalidate();
    endAttempt();
    emit captcha_cancel();
}

void Captcha::showEvent(QShowEvent* event)
{
    setInstruction(translateText(QStringLiteral("拖动下方滑块完成拼图")), false);
    ui->success_mask->hide();
    ui->success->hide();
    ui->success_tip->hide();
    // Relies on buildPuzzle() having set targetY, which takeToken() ensures by building before it
    // calls show().
    ui->small_img->move(0, targetY);
    ui->horizontalSlider->setValue(0);
    adjustSize();
    CaptchaImpl::showEvent(event);
}

void Captcha::paintEvent(QPaintEvent* event)
{
    CaptchaImpl::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QColor(198, 213, 238));
    painter.setBrush(Qt::NoBrush);
    // A one pixel outline is drawn at x + width and y + height, just outside the widget, so the
    // rectangle is made one smaller: at a width of 400 the right edge falls on column 399.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

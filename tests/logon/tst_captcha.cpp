// The local slide puzzle against the local service over TLS: its hexagon and images (OpenCV), the slider
// rule, and how an attempt ends (success after the display, close, wrong release, failed token requests).
#include "RequestTestService.h"
#include "AppDataLocation.h"
#include "Logon/Captcha.h"
#include "Logon/SlidePuzzle.h"
#include "OneTimeTokens.h"
#include "Tools/widgets/Slider.h"
#include "translation/translateText.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <memory>

namespace {
const QString kTokenPath = QStringLiteral("/middle/auth/getTokenX");
const QSize kImageSize(264, 152);
const QRgb kFill = qRgb(200, 100, 50);
} // namespace

class TstCaptcha : public QObject
{
    Q_OBJECT
private:
    RequestTestService m_env;
    std::unique_ptr<Captcha> m_captcha;

    template <typename T>
    T* part(const char* name) const
    {
        return m_captcha->findChild<T*>(QString::fromLatin1(name));
    }
    Slider* slider() const { return part<Slider>("horizontalSlider"); }
    QLabel* piece() const { return part<QLabel>("small_img"); }
    QString instruction() const { return part<QLabel>("label_text")->text(); }

    void moveTo(int value)
    {
        QVERIFY(QMetaObject::invokeMethod(m_captcha.get(), "on_horizontalSlider_sliderMoved", Q_ARG(int, value)));
    }
    void release() { emit slider()->sliderReleased(); }

    // Starts an attempt and waits for the puzzle; the piece then fits where the slider value `value` puts it.
    void shownPuzzle()
    {
        m_captcha->startCaptcha();
        QTRY_VERIFY_WITH_TIMEOUT(m_captcha->isVisible(), TestWaits::kEventMs);
    }
    void matchAt(int value)
    {
        const int p = value * 264 / 100;
        QVERIFY(m_captcha->buildPuzzle(Captcha::pictureResource(), QPoint(p, 40)));
        moveTo(value);
        QVERIFY(m_captcha->isMatched());
    }

    // A picture of one colour with a pure-black square that the hexagon at (150, 50) covers in its middle.
    static QByteArray fixturePicture()
    {
        QImage image(792, 456, QImage::Format_RGB32);
        image.fill(kFill);
        for (int y = 3 * 68; y < 3 * 82; ++y)
            for (int x = 3 * 168; x < 3 * 182; ++x)
                image.setPixel(x, y, qRgb(0, 0, 0));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return png;
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_env.startSession(&error), qPrintable(error));
    }

    void init()
    {
        m_captcha = std::make_unique<Captcha>();
        m_env.service.clearScripts();
        m_env.service.clearRequests();
    }

    void cleanup()
    {
        m_captcha.reset();
        ShownToUser::clear();
    }

    void hexagonCorners_data()
    {
        QTest::addColumn<QPoint>("target");
        QTest::newRow("left, top") << QPoint(132, 1);
        QTest::newRow("right, bottom") << QPoint(213, 101);
        QTest::newRow("middle") << QPoint(170, 57);
    }
    void hexagonCorners()
    {
        QFETCH(QPoint, target);
        const int x = target.x();
        const int y = target.y();
        const QVector<QPoint> expected{{x + 12, y + 3},  {x, y + 25},      {x + 12, y + 46},
                                       {x + 37, y + 46}, {x + 50, y + 25}, {x + 37, y + 3}};
        QCOMPARE(SlidePuzzle::hexagonAt(target), expected);
    }

    void targetsStayInTheRightHalf()
    {
        int lowX = 1000, highX = -1, lowY = 1000, highY = -1;
        for (int i = 0; i < 4000; ++i) {
            const QPoint p = SlidePuzzle::drawTarget(kImageSize);
            lowX = qMin(lowX, p.x());
            highX = qMax(highX, p.x());
            lowY = qMin(lowY, p.y());
            highY = qMax(highY, p.y());
        }
        QCOMPARE(lowX, 132);
        QCOMPARE(highX, 213);
        QCOMPARE(lowY, 1);
        QCOMPARE(highY, 101);
    }

    // The hole is black; the piece keeps the picture inside the hexagon and is clear outside it and at
    // the picture's pure-black pixels.
    void holeAndPiece()
    {
        const QPoint target(150, 50);
        const SlidePuzzle puzzle = SlidePuzzle::make(fixturePicture(), kImageSize, target);
        QVERIFY(!puzzle.isNull());
        QCOMPARE(puzzle.background.size(), kImageSize);
        QCOMPARE(puzzle.piece.size(), QSize(50, 50));
        for (const QPoint& inside : {QPoint(175, 75), QPoint(160, 75), QPoint(190, 60), QPoint(175, 92)})
            QCOMPARE(puzzle.background.pixel(inside), qRgb(0, 0, 0));
        for (const QPoint& outside : {QPoint(10, 10), QPoint(140, 75), QPoint(150, 50), QPoint(250, 140)})
            QCOMPARE(puzzle.background.pixel(outside), kFill);

        const QImage& p = puzzle.piece;
        for (const QPoint& corner : {QPoint(0, 0), QPoint(49, 0), QPoint(0, 49), QPoint(49, 49), QPoint(3, 3)})
            QCOMPARE(qAlpha(p.pixel(corner)), 0);
        QCOMPARE(qAlpha(p.pixel(25, 25)), 0); // pure black in the picture
        for (const QPoint& coloured : {QPoint(8, 25), QPoint(42, 25), QPoint(25, 6), QPoint(25, 43)})
            QCOMPARE(p.pixel(coloured), qRgba(200, 100, 50, 255));
    }

    void undecodablePicture()
    {
        QCOMPARE(SlidePuzzle::make(QByteArray("not a picture"), kImageSize, QPoint(150, 50)).isNull(), true);
        QCOMPARE(SlidePuzzle::make(QByteArray(), kImageSize, QPoint(150, 50)).isNull(), true);
        QVERIFY(!m_captcha->buildPuzzle(TestEnv::root() + QStringLiteral("/missing.png"), QPoint(150, 50)));
    }

    // The token the service issued is the one emitted, whole, 2 s after a correct release; the window
    // hides just before. A JSON body is taken as text too. The log shows the token masked.
    void successEmitsTheIssuedBody_data()
    {
        QTest::addColumn<QByteArray>("scripted");
        QTest::newRow("service token") << QByteArray();
        QTest::newRow("json body") << QByteArray(R"({"tokenX":"abc","n":1})");
    }
    void successEmitsTheIssuedBody()
    {
        QFETCH(QByteArray, scripted);
        if (!scripted.isEmpty())
            m_env.service.script(kTokenPath, ScriptedAnswer::status(200, scripted, "application/json"));
        QSignalSpy success(m_captcha.get(), &CaptchaImpl::captcha_match_success);
        QSignalSpy cancel(m_captcha.get(), &CaptchaImpl::captcha_cancel);
        shownPuzzle();
        QCOMPARE(m_env.service.requestCount(kTokenPath), 1);
        QVERIFY(m_env.service.requests(kTokenPath).at(0).enciphered);
        QCOMPARE(piece()->pos(), QPoint(0, m_captcha->answerY()));
        QCOMPARE(piece()->size(), QSize(50, 50));
        QVERIFY(m_captcha->answerX() >= 132 && m_captcha->answerX() <= 213);

        matchAt(60);
        QElapsedTimer clock;
        clock.start();
        release();
        QVERIFY(part<QLabel>("success_tip")->isVisible());
        QVERIFY(success.wait(TestWaits::kEventMs));
        QVERIFY2(clock.elapsed() >= 2000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(success.size(), 1);
        QCOMPARE(cancel.size(), 0);
        QVERIFY(!m_captcha->isVisible());
        const QString token = success.at(0).at(0).toString();
        if (scripted.isEmpty()) {
            QVERIFY(!token.isEmpty());
            QVERIFY(m_env.service.captchaTokens().consume(token));
            QVERIFY(AppLog::count(QStringLiteral("getTokenX")) >= 1);
            QCOMPARE(AppLog::count(token), 0);
        } else {
            QCOMPARE(token, QString::fromUtf8(scripted));
        }
    }

    // Slider value -> piece position, and whether that matches a target.
    void sliderRule_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("matched");
        QTest::newRow("end 80 -> 211, target 213") << 80 << 213 << 211 << true;
        QTest::newRow("end, 3 px short") << 80 << 214 << 211 << false;
        QTest::newRow("exact") << 51 << 134 << 134 << true;
        QTest::newRow("2 px left") << 51 << 136 << 134 << true;
        QTest::newRow("2 px right") << 51 << 132 << 134 << true;
        QTest::newRow("3 px left") << 51 << 137 << 134 << false;
        QTest::newRow("3 px right") << 51 << 131 << 134 << false;
        QTest::newRow("start") << 0 << 132 << 0 << false;
    }
    void sliderRule()
    {
        QFETCH(int, value);
        QFETCH(int, target);
        QFETCH(int, position);
        QFETCH(bool, matched);
        QVERIFY(m_captcha->buildPuzzle(Captcha::pictureResource(), QPoint(target, 30)));
        QCOMPARE(slider()->maximum(), 80);
        moveTo(value);
        QCOMPARE(piece()->pos(), QPoint(position, 30));
        QCOMPARE(m_captcha->isMatched(), matched);
    }

    // A press beyond the handle blocks the drag: its release neither succeeds nor fails.
    void releaseAfterOffHandlePress()
    {
        shownPuzzle();
        matchAt(60);
        QTest::mousePress(slider(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 20));
        QVERIFY(slider()->isDragBlocked());
        QTest::mouseRelease(slider(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 20));
        release();
        QTest::qWait(1300);
        QVERIFY(!part<QLabel>("success_tip")->isVisible());
        QCOMPARE(instruction(), translateText(QStringLiteral("拖动下方滑块完成拼图")));
        QCOMPARE(m_env.service.requestCount(kTokenPath), 1);

        QTest::mousePress(slider(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 20));
        QVERIFY(!slider()->isDragBlocked());
    }

    void closeDuringSuccessDisplay()
    {
        QSignalSpy success(m_captcha.get(), &CaptchaImpl::captcha_match_success);
        QSignalSpy cancel(m_captcha.get(), &CaptchaImpl::captcha_cancel);
        shownPuzzle();
        matchAt(60);
        release();
        // Half a second into the success display. No event is handled meanwhile, so however long the
        // machine takes, the display cannot end before the click.
        QThread::msleep(500);
        QTest::mouseClick(part<QPushButton>("pushButton"), Qt::LeftButton);
        QCOMPARE(cancel.size(), 1);
        QVERIFY(!m_captcha->isVisible());
        QTest::qWait(2300);
        QCOMPARE(success.size(), 0);
        QCOMPARE(cancel.size(), 1);
    }

    // A wrong release shows the error and, a second later, a new puzzle with a new token; closing during
    // that second ends the attempt for good.
    void wrongRelease()
    {
        QSignalSpy success(m_captcha.get(), &CaptchaImpl::captcha_match_success);
        shownPuzzle();
        QVERIFY(m_captcha->buildPuzzle(Captcha::pictureResource(), QPoint(200, 30)));
        moveTo(10);
        release();
        QCOMPARE(instruction(), translateText(QStringLiteral("验证错误，请重试")));
        QVERIFY(part<QLabel>("label_text")->styleSheet().contains(QStringLiteral("color: red")));
        QTRY_COMPARE_WITH_TIMEOUT(m_env.service.requestCount(kTokenPath), 2, TestWaits::kEventMs);
        QTRY_COMPARE(instruction(), translateText(QStringLiteral("拖动下方滑块完成拼图")));
        QVERIFY(m_captcha->isVisible());
        QCOMPARE(slider()->value(), 0);
        QCOMPARE(success.size(), 0);
    }

    void closeDuringWrongReleaseWait()
    {
        QSignalSpy success(m_captcha.get(), &CaptchaImpl::captcha_match_success);
        QSignalSpy cancel(m_captcha.get(), &CaptchaImpl::captcha_cancel);
        shownPuzzle();
        QVERIFY(m_captcha->buildPuzzle(Captcha::pictureResource(), QPoint(200, 30)));
        moveTo(10);
        release();
        QTest::mouseClick(part<QPushButton>("pushButton"), Qt::LeftButton);
        QCOMPARE(cancel.size(), 1);
        QTest::qWait(1800);
        QVERIFY(!m_captcha->isVisible());
        QCOMPARE(m_env.service.requestCount(kTokenPath), 1);
        QCOMPARE(success.size(), 0);
    }

    // A token that arrives after the user closed the window does not bring it back.
    void lateTokenAfterClose()
    {
        m_env.service.script(kTokenPath, ScriptedAnswer::status(200, "late-token", "text/plain").delayed(600));
        m_captcha->startCaptcha();
        m_captcha->show();
        QTest::mouseClick(part<QPushButton>("pushButton"), Qt::LeftButton);
        QVERIFY(m_env.service.waitForRequest(kTokenPath));
        QTest::qWait(1200);
        QVERIFY(!m_captcha->isVisible());
    }

    // A token asked for again before the first one came: only the answer of the request asked last fills
    // the puzzle, so the solved puzzle gives the live token, never the one it superseded.
    void tokenAskedLastCounts()
    {
        m_env.service.script(kTokenPath, ScriptedAnswer::status(200, "first-token", "text/plain").delayed(300));
        m_env.service.script(kTokenPath, ScriptedAnswer::status(200, "second-token", "text/plain").delayed(1500));
        QSignalSpy success(m_captcha.get(), &CaptchaImpl::captcha_match_success);
        m_captcha->startCaptcha();
        // The service hands out its scripted answers in the order requests reach it: the second request
        // leaves only once the first has arrived, so that each gets its own token.
        QVERIFY(m_env.service.waitForRequest(kTokenPath));
        m_captcha->startCaptcha();
        QTRY_VERIFY_WITH_TIMEOUT(m_captcha->isVisible(), TestWaits::kEventMs);
        QCOMPARE(m_env.service.requestCount(kTokenPath), 2);
        matchAt(60);
        release();
        QVERIFY(success.wait(TestWaits::kEventMs));
        QCOMPARE(success.at(0).at(0).toString(), QStringLiteral("second-token"));
        QVERIFY(AppLog::count(QStringLiteral("of a superseded request dropped")) >= 1);
    }

    // A refused or failed token request ends the attempt, first or on a refresh: hidden, the message box,
    // no signal, and solving the old puzzle gives nothing.
    void failedTokenEndsTheAttempt_data()
    {
        QTest::addColumn<bool>("onRefresh");
        QTest::addColumn<bool>("network");
        QTest::addColumn<QString>("title");
        const QString refused = QStringLiteral("token refused");
        const QString offline = QStringLiteral("当前网络连接中断，请检查网络或切换\nWi-Fi/移动数据后重试");
        QTest::newRow("first, refused") << false << false << refused;
        QTest::newRow("refresh, refused") << true << false << refused;
        QTest::newRow("refresh, connection dropped") << true << true << offline;
    }
    void failedTokenEndsTheAttempt()
    {
        QFETCH(bool, onRefresh);
        QFETCH(bool, network);
        QFETCH(QString, title);
        QSignalSpy success(m_captcha.get(), &CaptchaImpl::captcha_match_success);
        QSignalSpy cancel(m_captcha.get(), &CaptchaImpl::captcha_cancel);
        if (onRefresh)
            shownPuzzle();
        const ScriptedAnswer failure = network
            ? ScriptedAnswer::dropConnection()
            : ScriptedAnswer::status(400, R"({"code":"TOKEN_REFUSED","msg":"token refused"})");
        m_env.service.script(kTokenPath, failure);
        if (onRefresh)
            QTest::mouseClick(part<QPushButton>("pushButton_3"), Qt::LeftButton);
        else
            m_captcha->startCaptcha();
        QTRY_COMPARE_WITH_TIMEOUT(ShownToUser::openBoxTitle(), title, TestWaits::kEventMs);
        QVERIFY(!m_captcha->isVisible());

        matchAt(60);
        release();
        QTest::qWait(2300);
        QCOMPARE(success.size(), 0);
        QCOMPARE(cancel.size(), 0);
    }

    // A damaged copy of the picture in the temporary folder is written again from the resource.
    void damagedPictureCopyIsRewritten()
    {
        const QString copy = appDataLocation() + QStringLiteral("/temp/codeverifybg.png");
        QDir().mkpath(appDataLocation() + QStringLiteral("/temp"));
        {
            QFile file(copy);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("damaged");
        }
        shownPuzzle();
        QFile resource(Captcha::pictureResource());
        QFile rewritten(copy);
        QVERIFY(resource.open(QIODevice::ReadOnly) && rewritten.open(QIODevice::ReadOnly));
        QCOMPARE(rewritten.readAll(), resource.readAll());
        QVERIFY(AppLog::count(QStringLiteral("captcha picture copy unreadable")) >= 1);
    }

    // When no picture decodes at all, the attempt ends with the failure box and no signal; the token
    // stays unspent.
    void noPictureDecodes()
    {
        const QString copy = appDataLocation() + QStringLiteral("/temp/codeverifybg.png");
        const QString broken = TestEnv::root() + QStringLiteral("/broken.png");
        {
            QFile file(broken);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("not a png");
        }
        QFile::remove(copy);
        QSignalSpy success(m_captcha.get(), &CaptchaImpl::captcha_match_success);
        QSignalSpy cancel(m_captcha.get(), &CaptchaImpl::captcha_cancel);
        m_captcha->setPictureSource(broken);
        m_captcha->startCaptcha();
        QTRY_COMPARE_WITH_TIMEOUT(ShownToUser::openBoxTitle(), Captcha::tr("安全验证暂时无法显示，请稍后重试"), TestWaits::kEventMs);
        QVERIFY(!m_captcha->isVisible());
        QCOMPARE(success.size() + cancel.size(), 0);
        QVERIFY(QFile::remove(copy));
    }
};

QTEST_MAIN(TstCaptcha)
#include "tst_captcha.moc"

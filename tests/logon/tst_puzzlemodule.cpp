// The local slide puzzle's image code comes with the puzzle module, loaded with the first puzzle: a
// process that links what the program links maps no OpenCV library until then; a missing module ends the
// attempt with the failure box and an error line; the first puzzle maps OpenCV. The cases run in this
// order in one process: once loaded, the module stays.
#include "Logon/Captcha.h"
#include "Logon/SlidePuzzle.h"
#include "RequestTestService.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

namespace {
const QSize kImageSize(264, 152);

bool openCvMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libopencv");
}

QByteArray picture()
{
    QImage image(264, 152, QImage::Format_RGB32);
    image.fill(qRgb(40, 120, 200));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}
} // namespace

class TstPuzzleModule : public QObject
{
    Q_OBJECT
private:
    RequestTestService m_env;
    QByteArray m_modulePath;

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_env.startSession(&error), qPrintable(error));
        m_modulePath = qgetenv("TESSALY_PUZZLE_MODULE");
        QVERIFY2(QFile::exists(QString::fromLocal8Bit(m_modulePath)), "TESSALY_PUZZLE_MODULE names no module");
    }

    void startsWithoutOpenCv() { QVERIFY(!openCvMapped()); }

    void missingModuleEndsTheAttempt()
    {
        qputenv("TESSALY_PUZZLE_MODULE", TestEnv::root().toLocal8Bit() + "/missing/libtessaly_puzzle.so");
        QVERIFY(SlidePuzzle::make(picture(), kImageSize, QPoint(150, 50)).isNull());
        QVERIFY(AppLog::count(QStringLiteral("puzzle module not loaded")) >= 1);

        Captcha captcha;
        QSignalSpy success(&captcha, &CaptchaImpl::captcha_match_success);
        QSignalSpy cancel(&captcha, &CaptchaImpl::captcha_cancel);
        captcha.startCaptcha();
        QTRY_COMPARE_WITH_TIMEOUT(ShownToUser::openBoxTitle(), Captcha::tr("安全验证暂时无法显示，请稍后重试"), 10000);
        QVERIFY(!captcha.isVisible());
        QCOMPARE(success.size() + cancel.size(), 0);
        QVERIFY(!openCvMapped());
        ShownToUser::clear();
    }

    void firstPuzzleLoadsOpenCv()
    {
        qputenv("TESSALY_PUZZLE_MODULE", m_modulePath);
        Captcha captcha;
        captcha.startCaptcha();
        QTRY_VERIFY_WITH_TIMEOUT(captcha.isVisible(), 10000);
        QVERIFY(openCvMapped());
        const SlidePuzzle puzzle = SlidePuzzle::make(picture(), kImageSize, QPoint(150, 50));
        QVERIFY(!puzzle.isNull());
        QCOMPARE(puzzle.background.pixel(10, 10), qRgb(40, 120, 200));
        QCOMPARE(puzzle.background.pixel(175, 75), qRgb(0, 0, 0));
    }
};

QTEST_MAIN(TstPuzzleModule)
#include "tst_puzzlemodule.moc"

// Image widgets: which picture wins, where it is drawn, the border, the movie, hover repaints; QR codes
// checked by an independent reader (zbarimg) for short and long texts and for non-square widgets.
#include "Tools/widgets/QBkgLabel.h"
#include "Tools/util/QRCodeGenerator.h"
#include "Tools/widgets/QBkgPushButton.h"
#include "Tools/widgets/QBkgWidget.h"
#include "Tools/widgets/FrameClock.h"

#include "TestEnv.h"

#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
// A solid image file of one colour.
QString solid(const QTemporaryDir& dir, const QString& name, const QColor& colour)
{
    // The picture is one flat colour, so scaling it to any widget size leaves the centre pixel's
    // colour as it was.
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(colour);
    const QString path = dir.filePath(name + QStringLiteral(".png"));
    image.save(path);
    return path;
}

// Renders the widget off screen, so it need not be shown. Building a QColor from a QRgb drops the
// alpha, so the comparisons look at red, green and blue only.
QColor centreColour(QWidget* widget)
{
    const QImage image = widget->grab().toImage();
    return QColor(image.pixel(image.width() / 2, image.height() / 2));
}

// Counts paint events.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // False lets the event go on to the widget, so counting does not stop the painting.
        return false;
    }
};

// Gives the text read from the image, or a message in angle brackets when saving or reading fails,
// so that a failed comparison shows the reason. Every call writes the same code.png; that works
// because the program's output is taken before the next call.
QString decode(const QImage& image, const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("code.png"));
    if (!image.save(path))
        return QStringLiteral("<not saved>");
    QByteArray out;
    QByteArray err;
    // Raw bytes: the symbol holds UTF-8 without a charset marker, which zbar would otherwise guess.
    const int code = TestEnv::runProgram(QStringLiteral("zbarimg"),
                                         {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sbinary"), path},
                                         &out, &err);
    if (code != 0)
        return QStringLiteral("<zbarimg %1: %2>").arg(code).arg(QString::fromUtf8(err));
    // Removes only the one line break at the end of the printed text; a break inside the text
    // stays.
    if (out.endsWith('\n'))
        out.chop(1);
    return QString::fromUtf8(out);
}
}

// The pictures are made once in initTestCase, which Qt Test runs before the other slots, and are
// then only read. Each state has its own colour, so a single centre pixel tells which picture was
// drawn.
class TstBkgQr : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        TestEnv::prepare();
        // Without a usable directory no picture could be written. A failure here makes Qt Test
        // skip the remaining tests.
        QVERIFY(m_dir.isValid());
        m_normal = solid(m_dir, QStringLiteral("normal"), Qt::red);
        m_hover = solid(m_dir, QStringLiteral("hover"), Qt::green);
        m_pressed = solid(m_dir, QStringLiteral("pressed"), Qt::blue);
        m_checked = solid(m_dir, QStringLiteral("checked"), Qt::yellow);
        m_disabled = solid(m_dir, QStringLiteral("disabled"), Qt::gray);
    }

    // All the states overlap here to fix their order: checked wins over hover, and disabled wins
    // over checked. The mouse state is still 1 while the checked picture shows, so the hover was
    // noticed and not merely missed.
    void checkedHoveredButtonShowsChecked()
    {
        QBkgPushButton button;
        button.resize(40, 40);
        button.setImage(m_normal)->setHoverImage(m_hover)->setCheckedImage(m_checked)->setDisabledImage(m_disabled);
        button.setCheckable(true);
        button.setChecked(true);
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(&button, &enter);
        QCOMPARE(button.mouseState(), 1);
        QCOMPARE(centreColour(&button), QColor(Qt::yellow));
        button.setEnabled(false);
        QCOMPARE(centreColour(&button), QColor(Qt::gray));
    }

    // With no disabled picture set, the normal one stays in use and the button is not left blank.
    void disabledWithoutImageFallsBackToNormal()
    {
        QBkgPushButton button;
        button.resize(40, 40);
        button.setImage(m_normal);
        button.setEnabled(false);
        QCOMPARE(centreColour(&button), QColor(Qt::red));
    }

    // A label has no checked state, so a checked picture set on it must have no effect.
    void labelNeverShowsChecked()
    {
        QBkgLabel label;
        label.resize(40, 40);
        label.setImage(m_normal)->setCheckedImage(m_checked);
        QCOMPARE(centreColour(&label), QColor(Qt::red));
    }

    // Walks the states in order: 1 with the mouse over the button, 2 while pressed, 0 after
    // leaving. Releasing goes back to 1, not 0, because no leave event has come yet. The press and
    // the release must not count as entering or leaving, hence one signal of each kind at the end.
    void mouseStates()
    {
        QBkgPushButton button;
        button.resize(40, 40);
        button.setImage(m_normal)->setHoverImage(m_hover)->setPressedImage(m_pressed);
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        QSignalSpy entered(&button, &QBkgPushButton::customEnterEvent);
        QSignalSpy left(&button, &QBkgPushButton::customLeaveEvent);
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(&button, &enter);
        QCOMPARE(centreColour(&button), QColor(Qt::green));
        QTest::mousePress(&button, Qt::LeftButton);
        QCOMPARE(button.mouseState(), 2);
        QCOMPARE(centreColour(&button), QColor(Qt::blue));
        QTest::mouseRelease(&button, Qt::LeftButton);
        QCOMPARE(button.mouseState(), 1);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&button, &leave);
        QCOMPARE(button.mouseState(), 0);
        QCOMPARE(centreColour(&button), QColor(Qt::red));
        QCOMPARE(entered.count(), 1);
        QCOMPARE(left.count(), 1);
    }

    // Entering and leaving repaint the widget, so the hover picture shows at once.
    void hoverRepaints()
    {
        QBkgWidget widget;
        widget.resize(40, 40);
        widget.setImage(m_normal)->setHoverImage(m_hover);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        PaintCounter counter;
        widget.installEventFilter(&counter);
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(&widget, &enter);
        // The repaint may only be scheduled by the event, so the check keeps the event loop
        // running until the paint arrives.
        QTRY_VERIFY(counter.paints > 0);
        // Leaving has to add a paint of its own; the paints caused by entering are the baseline.
        const int afterEnter = counter.paints;
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&widget, &leave);
        QTRY_VERIFY(counter.paints > afterEnter);
    }

    // An image size of 0 × 0 means the whole widget. Centring across uses the space right of the
    // left offset: 10 + (100 - 10 - 16) / 2 = 47, while y stays 0 without vCenter. With both
    // directions centred, (84 - 40) / 2 = 22.
    void imageRect_data()
    {
        QTest::addColumn<QSize>("widget");
        QTest::addColumn<QSize>("image");
        QTest::addColumn<int>("left");
        QTest::addColumn<bool>("hCenter");
        QTest::addColumn<bool>("vCenter");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("stretched") << QSize(100, 40) << QSize(0, 0) << 0 << false << false << QRect(0, 0, 100, 40);
        QTest::newRow("centred across after left offset") << QSize(100, 40) << QSize(16, 16) << 10 << true << false
                                                         << QRect(47, 0, 16, 16);
        QTest::newRow("centred both") << QSize(84, 84) << QSize(40, 40) << 0 << true << true << QRect(22, 22, 40, 40);
    }
    void imageRect()
    {
        QFETCH(QSize, widget);
        QFETCH(QSize, image);
        QFETCH(int, left);
        QFETCH(bool, hCenter);
        QFETCH(bool, vCenter);
        QFETCH(QRect, expected);
        QBkgLabel label;
        label.resize(widget);
        label.setImageSize(image.width(), image.height())->setImageLeft(left)->setHCenter(hCenter)->setVCenter(vCenter);
        QCOMPARE(label.imageRect(), expected);
    }

    void border()
    {
        QBkgWidget widget;
        widget.resize(100, 40);
        // Leaves every pixel the widget does not paint transparent, which the alpha checks at the
        // end depend on.
        widget.setAttribute(Qt::WA_TranslucentBackground);
        widget.setBorder(1, QColor(QStringLiteral("#0894F7")), 5);
        widget.setDrawBorder(true);
        // ARGB32 stores colours not multiplied by alpha, so a half-covered border pixel still
        // reads as the border's own blue. The tolerance of 2 in isBorder takes up the rounding of
        // that conversion.
        const QImage image = widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const QColor blue(QStringLiteral("#0894F7"));
        // The straight parts of the 98 × 38 rectangle from (1, 1), antialiased over the pixel edge.
        auto isBorder = [&](int x, int y) {
            const QRgb p = image.pixel(x, y);
            return qAlpha(p) > 0 && qAbs(qRed(p) - blue.red()) <= 2 && qAbs(qGreen(p) - blue.green()) <= 2
                && qAbs(qBlue(p) - blue.blue()) <= 2;
        };
        // One point on each side, halfway along, well away from the corners rounded with radius 5.
        // The rectangle covers x from 1 to 98 and y from 1 to 38.
        QVERIFY(isBorder(50, 1));
        QVERIFY(isBorder(1, 20));
        QVERIFY(isBorder(98, 20));
        QVERIFY(isBorder(50, 38));
        // The middle must stay unfilled, and so must a point three pixels below the top line,
        // which shows that the line is thin.
        QCOMPARE(qAlpha(image.pixel(50, 20)), 0);
        QCOMPARE(qAlpha(image.pixel(50, 4)), 0);
    }

    // Setting a GIF does not start it; playing begins with startMovie and ends with stopMovie.
    void gifPlaysAsMovie()
    {
        QBkgLabel label;
        label.resize(40, 40);
        label.setImage(QStringLiteral(":/res/loading.gif"));
        QVERIFY(!label.isMoviePlaying());
        label.startMovie();
        QVERIFY(label.isMoviePlaying());
        label.stopMovie();
        QVERIFY(!label.isMoviePlaying());

        // Upper-case GIF loads as a still image: no movie.
        QImage still(8, 8, QImage::Format_ARGB32);
        still.fill(Qt::red);
        const QString path = m_dir.filePath(QStringLiteral("still.GIF"));
        // The format is named because Qt would otherwise take it from the suffix, and Qt has no
        // GIF writer. The file therefore holds PNG data under a .GIF name, and the red centre at
        // the end shows that it still loads as a picture.
        QVERIFY(still.save(path, "PNG"));
        QBkgLabel stillLabel;
        stillLabel.resize(20, 20);
        stillLabel.setImage(path);
        stillLabel.startMovie();
        QVERIFY(!stillLabel.isMoviePlaying());
        QCOMPARE(centreColour(&stillLabel), QColor(Qt::red));
    }

    // On the program's clock a movie runs no timer of its own: it changes frame on the clock's ticks, one
    // frame a tick, painting each, and starts over after its last frame; stopped, it leaves the clock.
    void gifStepsOnTheFrameClock()
    {
        QBkgLabel label;
        label.resize(40, 40);
        label.setImage(QStringLiteral(":/res/loading.gif"));
        label.setMovieOnFrameClock(true);
        label.show();
        QVERIFY(QTest::qWaitForWindowExposed(&label));
        int paints = 0;
        // Counts into the test's own variable, so that the loop can set it back to 0 before each
        // tick.
        struct PaintCount : QObject
        {
            int* count;
            explicit PaintCount(int* c) : count(c) {}
            bool eventFilter(QObject*, QEvent* event) override
            {
                if (event->type() == QEvent::Paint)
                    ++*count;
                return false;
            }
        } counter(&paints);
        label.installEventFilter(&counter);

        FrameClock* clock = FrameClock::instance();
        label.startMovie();
        QVERIFY(label.isMoviePlaying());
        QVERIFY(clock->isMember(&label));
        QCOMPARE(clock->pace(), FrameClock::kDefaultPaceMs);
        // The test makes the ticks itself, each once the frame's 70 ms have passed.
        clock->leave(&label);
        clock->join(&label, 100000);
        QVector<QImage> frames{label.grab().toImage()};
        for (int i = 1; i <= 12; ++i) {
            // Longer than the 70 ms a frame lasts, so the next tick is due to change the frame.
            QTest::qWait(80);
            // The grab at the end of the previous round also sends a paint event, so the count has
            // to start again here.
            paints = 0;
            QTimerEvent tick(clock->id());
            QCoreApplication::sendEvent(&label, &tick);
            // Read straight after sendEvent, with no event loop in between: the label must paint
            // during the tick itself and not merely schedule an update.
            QCOMPARE(paints, 1);
            // A tick before the new frame's delay has passed changes nothing.
            QTimerEvent early(clock->id());
            QCoreApplication::sendEvent(&label, &early);
            QCOMPARE(paints, 1);
            frames << label.grab().toImage();
        }
        // The frames change, and after the last the first comes again.
        QVERIFY(frames.at(1) != frames.at(0));
        // Entry 0 was taken before any tick, so entry 12 is the picture twelve ticks later, when
        // the movie has come round to its start.
        QCOMPARE(frames.at(12), frames.at(0));

        label.stopMovie();
        QVERIFY(!label.isMoviePlaying());
        // Stopping must end the membership even though the test, and not startMovie, made the
        // latest join.
        QVERIFY(!clock->isMember(&label));
    }

    // Wide and tall widgets check that the code is not stretched with them, the long text needs a
    // much denser symbol, and the Chinese text checks that the bytes come back as UTF-8.
    void qrDecodes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QSize>("size");
        const QString shortText = QStringLiteral("https://127.0.0.1/login?code=8d0c2a");
        QString longText = QStringLiteral("https://127.0.0.1/share/123456789?xlocation=cn-north&random=");
        // The start is 60 characters long, so 34 rounds of 10 bring it to exactly 400.
        while (longText.size() < 400)
            longText += QStringLiteral("AbC9xYz0-_");
        QTest::newRow("short, square") << shortText << QSize(200, 200);
        QTest::newRow("short, wide 200 × 100") << shortText << QSize(200, 100);
        QTest::newRow("short, tall 120 × 260") << shortText << QSize(120, 260);
        QTest::newRow("long, square") << longText << QSize(420, 420);
        QTest::newRow("long, wide") << longText << QSize(600, 380);
        QTest::newRow("Chinese") << QStringLiteral("会议号 123 456 789") << QSize(180, 180);
    }
    void qrDecodes()
    {
        QFETCH(QString, text);
        QFETCH(QSize, size);
        QBkgLabel label;
        label.resize(size);
        label.setQRCode(text, QString(), 0);
        QCOMPARE(decode(label.grab().toImage(), m_dir), text);
    }

    // Modules are square and whole pixels, with at least four light modules around the symbol.
    void qrGeometry()
    {
        const QImage image = QRCodeGenerator::render(QStringLiteral("abc"), QSize(200, 100));
        QCOMPARE(image.size(), QSize(200, 100));
        // The bounds start inside out, so the first dark pixel sets all four. If nothing is dark,
        // width becomes -200 and height -100, and the comparison for squareness fails.
        int minX = 200, maxX = -1, minY = 100, maxY = -1;
        // Finds the box around all dark pixels. A QR symbol has finder patterns in three corners,
        // so this box reaches all four edges of the symbol and its size is the symbol's size.
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x)
                if (qGray(image.pixel(x, y)) < 128) {
                    minX = qMin(minX, x);
                    maxX = qMax(maxX, x);
                    minY = qMin(minY, y);
                    maxY = qMax(maxY, y);
                }
        const int width = maxX - minX + 1;
        const int height = maxY - minY + 1;
        QCOMPARE(width, height);
        // Version 2 is 25 modules wide; 100 / (25 + 8) gives 3 pixels a module.
        QCOMPARE(width, 25 * 3);
        // Four modules of 3 pixels make 12. The free height is 100 - 75 = 25, which leaves at
        // least 12 pixels above and below when the symbol is centred.
        QVERIFY(minY >= 4 * 3);
        QVERIFY(100 - 1 - maxY >= 4 * 3);
        // Whole-number division: 125 / 2 gives 62, so the odd pixel falls on the right.
        QCOMPARE(minX, (200 - 75) / 2);
    }

    void qrFailureAndReset()
    {
        // Too long for the largest symbol at level Q: nothing but the base is painted.
        QCOMPARE(QRCodeGenerator::render(QString(3000, QLatin1Char('x')), QSize(200, 200)), QImage());
        QBkgLabel label;
        label.resize(100, 100);
        label.setImage(m_normal);
        label.setQRCode(QStringLiteral("code"), QString(), 0);
        // While a code is set it takes the place of the picture. Setting an empty text takes the
        // code away, and the picture set earlier shows again without being set a second time.
        QVERIFY(centreColour(&label) != QColor(Qt::red));
        label.setQRCode(QString(), QString(), 0);
        QCOMPARE(centreColour(&label), QColor(Qt::red));
    }

    // Repaints reuse the encoded code; a new text or a new size encodes again.
    void qrEncodedOncePerTextAndSize()
    {
        QBkgLabel label;
        label.resize(200, 200);
        label.setQrContent(QStringLiteral("first"), QString(), 0);
        QCOMPARE(label.qrContent(), QStringLiteral("first"));
        // Each grab paints the label once more, so three paints must share a single encoding.
        for (int i = 0; i < 3; ++i)
            label.grab();
        QCOMPARE(label.qrEncodings(), 1);
        label.setQrContent(QStringLiteral("second"), QString(), 0);
        label.grab();
        label.grab();
        QCOMPARE(label.qrEncodings(), 2);
        QCOMPARE(decode(label.grab().toImage(), m_dir), QStringLiteral("second"));
        label.resize(240, 240);
        label.grab();
        // Counts the resize only. The grab made for decoding the second text was one more paint at
        // the old size, and it must not have encoded again.
        QCOMPARE(label.qrEncodings(), 3);
        QCOMPARE(decode(label.grab().toImage(), m_dir), QStringLiteral("second"));
    }

    // The logo hides about 5 % of the code, 54² of 240² pixels, and the code's error correction
    // has to make up for it.
    void qrWithLogoStillDecodes()
    {
        QImage logo(54, 54, QImage::Format_ARGB32);
        logo.fill(Qt::blue);
        const QString logoPath = m_dir.filePath(QStringLiteral("logo.png"));
        QVERIFY(logo.save(logoPath));
        // As the login page does: the code 20 px smaller than the widget, centred, a 54 px logo in the middle.
        QBkgLabel label;
        label.resize(260, 260);
        label.setQRCode(QStringLiteral("https://127.0.0.1/j/123456789"), logoPath, 54)
            ->setImageSize(240, 240)
            ->setCentered();
        const QImage image = label.grab().toImage();
        // The logo spans 103 to 103 + 54 - 1 = 156 in both directions. Its first and last pixels
        // must be blue and the pixel just before it must not be, which fixes both its place and
        // its size.
        QCOMPARE(QColor(image.pixel(103, 103)), QColor(Qt::blue)); // logo at ((260 − 54) / 2, ...)
        QCOMPARE(QColor(image.pixel(156, 156)), QColor(Qt::blue));
        QVERIFY(QColor(image.pixel(102, 102)) != QColor(Qt::blue));
        QCOMPARE(decode(image, m_dir), QStringLiteral("https://127.0.0.1/j/123456789"));
    }

    void generatorFillsLabel()
    {
        QRCodeGenerator generator;
        QLabel label;
        label.resize(160, 160);
        generator.generate(QStringLiteral("plain"), &label);
        // The test never calls show(), so it is generate() that makes the label visible.
        QVERIFY(label.isVisible());
        QCOMPARE(decode(label.pixmap(Qt::ReturnByValue).toImage(), m_dir), QStringLiteral("plain"));

        QLabel withLogo;
        withLogo.resize(200, 200);
        generator.generateWithLogoImage(QStringLiteral("logo"), &withLogo, m_normal, 40, 40);
        QVERIFY(withLogo.hasScaledContents());
        const QImage image = withLogo.pixmap(Qt::ReturnByValue).toImage();
        // In a 200 pixel picture a centred 40 pixel logo covers 80 to 119, so this point lies
        // inside it.
        QCOMPARE(QColor(image.pixel(100, 100)), QColor(Qt::red));
        QCOMPARE(decode(image, m_dir), QStringLiteral("logo"));

        QLabel missingLogo;
        missingLogo.resize(100, 100);
        generator.generateWithLogoImage(QStringLiteral("x"), &missingLogo, m_dir.filePath(QStringLiteral("none.png")), 20, 20);
        // When the logo file cannot be read, the label gets no picture at all, not a code without
        // its logo.
        QVERIFY(missingLogo.pixmap(Qt::ReturnByValue).isNull());
    }

private:
    // Created together with the test object, and removed with all its files when that object is
    // destroyed.
    QTemporaryDir m_dir;
    QString m_normal, m_hover, m_pressed, m_checked, m_disabled;
};

// Supplies main() with a QApplication, which the widgets need before any of them can be created.
QTEST_MAIN(TstBkgQr)
#include "tst_bkgqr.moc"

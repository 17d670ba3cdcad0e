// Window helpers of Utils: centring, resizing around the centre, double-click guard, shadow frame,
// fade-out, title-bar test and the network-loading signal.
#include "DataCenter.h"
#include "Tools/util/Utils.h"

#include "TestEnv.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

// Checks the window helpers of Utils on real widgets, comparing the geometry, flags and effects
// they leave behind. Expected positions are computed from frame geometry, so the tests hold with
// or without window decorations. Helpers that act later, such as the double-click guard and the
// fade-out, are started and then polled for their end. Several tests also pass null, which the
// helpers must accept without doing anything.
class TstUtilsWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::prepare(); }

    void centreWithoutReferenceUsesPrimaryScreen()
    {
        QWidget widget;
        widget.resize(300, 200);
        Utils::centerWidget(nullptr, &widget, 0, 0, false);
        // The available area leaves out task bars and docks, so the centre can differ from that of
        // the full screen.
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect frame = widget.frameGeometry();
        QCOMPARE(frame.topLeft(), QPoint(area.left() + (area.width() - frame.width()) / 2,
                                         area.top() + (area.height() - frame.height()) / 2));
        Utils::centerWidget(nullptr, nullptr, 0, 0, false); // nothing happens
    }

    void centreOnReference_data()
    {
        QTest::addColumn<bool>("useScreen");
        QTest::newRow("on the reference") << false;
        QTest::newRow("on the reference's screen") << true;
    }
    void centreOnReference()
    {
        QFETCH(bool, useScreen);
        QWidget reference;
        // The odd size brings in integer division: without a frame, (801 - 200) / 2 gives 300, not
        // 300.5.
        reference.setGeometry(40, 60, 801, 601);
        reference.show();
        QVERIFY(QTest::qWaitForWindowExposed(&reference));
        QWidget widget;
        widget.resize(200, 100);
        // The 7 and 9 do not enter the expected position in either row.
        Utils::centerWidget(&reference, &widget, 7, 9, useScreen);
        const QRect area = useScreen ? reference.windowHandle()->screen()->availableGeometry() : reference.frameGeometry();
        const QRect frame = widget.frameGeometry();
        QCOMPARE(frame.topLeft(), QPoint(area.left() + (area.width() - frame.width()) / 2,
                                         area.top() + (area.height() - frame.height()) / 2));
        // The widget was never shown, and windowHandle() is null until a native window exists.
        // Centring must therefore have created one, on the reference's screen.
        QCOMPARE(widget.windowHandle()->screen(), reference.windowHandle()->screen());
    }

    void resizeKeepsCentre_data()
    {
        QTest::addColumn<bool>("customResize");
        QTest::newRow("fixed size") << false;
        QTest::newRow("resize function") << true;
    }
    void resizeKeepsCentre()
    {
        QFETCH(bool, customResize);
        QWidget widget;
        widget.setGeometry(100, 100, 400, 300);
        // Without a frame this is (299, 249). A 600 × 500 window keeps that centre only if its
        // corner moves from (100, 100) to (0, 0).
        const QPoint centre = widget.frameGeometry().center();
        int calls = 0;
        // Left empty in the "fixed size" row, which makes the helper do the resizing itself.
        std::function<void(const QSize&)> resize;
        if (customResize)
            resize = [&](const QSize& size) { ++calls; widget.resize(size); };
        Utils::resizeAroundCenter(&widget, QSize(600, 500), resize);
        QCOMPARE(widget.size(), QSize(600, 500));
        QCOMPARE(widget.frameGeometry().center(), centre);
        QCOMPARE(calls, customResize ? 1 : 0);
        // The built-in way fixes the size, so the maximum becomes 600 × 500. With a resize
        // function the size limits are left to the caller.
        QCOMPARE(widget.maximumSize() == QSize(600, 500), !customResize);
        Utils::resizeAroundCenter(nullptr, QSize(1, 1));
    }

    // A guarded button ignores a second click within 500 ms and accepts one after it.
    void preventDoubleClick()
    {
        QWidget parent;
        auto* button = new QPushButton(&parent);
        parent.show();
        int clicks = 0;
        // The guard is armed inside the click handler, so the first click has already counted when
        // the button goes dead.
        connect(button, &QPushButton::clicked, this, [&] {
            ++clicks;
            Utils::preventDoubleClick(&parent, button);
        });
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicks, 1);
        QVERIFY(!button->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), TestWaits::kEventMs);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicks, 2);
    }

    // The context owns the pending re-enable: if it is destroyed first, the button stays disabled
    // for good. Callers should pass a context that lives at least as long as the button needs.
    void disabledStaysWhenContextGoes()
    {
        QWidget parent;
        auto* button = new QPushButton(&parent);
        auto* context = new QObject;
        Utils::disableFor(context, button, 30);
        delete context;
        // Waits well past the 30 ms, so a re-enable that was still pending would have happened.
        QTest::qWait(80);
        QVERIFY(!button->isEnabled());
    }

    void shadowFrame()
    {
        QWidget window;
        window.resize(300, 200);
        auto* label = new QLabel(QStringLiteral("内容"), &window);
        auto* button = new QPushButton(&window);
        Utils::wrapInShadowFrame(&window, 16, 0, 0, QColor(198, 213, 238, 127));
        // A 10-pixel margin on each side makes room for the shadow: 300 + 2 × 10 = 320 and 200 + 2
        // × 10 = 220.
        QCOMPARE(window.size(), QSize(320, 220));
        QVERIFY(window.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(window.testAttribute(Qt::WA_TranslucentBackground));
        auto* panel = window.findChild<QWidget*>(QStringLiteral("widgetShadow"));
        QVERIFY(panel);
        // The panel keeps the window's former size, moved in by the margin.
        QCOMPARE(panel->geometry(), QRect(10, 10, 300, 200));
        // Existing children are moved into the panel, so code that relies on the window being
        // their direct parent breaks after wrapping.
        QCOMPARE(label->parentWidget(), panel);
        QCOMPARE(button->parentWidget(), panel);
        QVERIFY(qobject_cast<QGraphicsDropShadowEffect*>(panel->graphicsEffect()));
    }

    void standardShadow()
    {
        QWidget widget;
        Utils::setStandardShadow(&widget);
        auto* effect = qobject_cast<QGraphicsDropShadowEffect*>(widget.graphicsEffect());
        QVERIFY(effect);
        QCOMPARE(effect->blurRadius(), 16.0);
        QCOMPARE(effect->offset(), QPointF(0, 0));
        QCOMPARE(effect->color(), QColor(198, 213, 238, 127));
        QVERIFY(widget.windowFlags().testFlag(Qt::FramelessWindowHint));

        QWidget plain;
        // setDropShadow() adds just the effect, while setStandardShadow() above also makes the
        // window frameless.
        const Qt::WindowFlags before = plain.windowFlags();
        Utils::setDropShadow(&plain, 8, 1, 2, Qt::black);
        QCOMPARE(plain.windowFlags(), before);
        QVERIFY(plain.graphicsEffect());
    }

    void fadeOutCloses()
    {
        QPointer<QWidget> widget = new QWidget;
        // Makes closing observable: the QPointer turns null only if the fade really ends in
        // close().
        widget->setAttribute(Qt::WA_DeleteOnClose);
        widget->show();
        Utils::fadeOut(widget);
        // The call returns while the fade is still running, so the window is on screen for now.
        QVERIFY(widget->isVisible());
        // Closed, not merely transparent: it is gone.
        QTRY_VERIFY_WITH_TIMEOUT(widget.isNull(), TestWaits::kEventMs);
    }

    void titleBar_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("child");
        QTest::addColumn<bool>("expected");
        QTest::newRow("normal window") << int(Qt::Window) << false << true;
        QTest::newRow("frameless") << int(Qt::Window | Qt::FramelessWindowHint) << false << false;
        // CustomizeWindowHint switches off Qt's default window decorations, so a title bar exists
        // only when WindowTitleHint is given as well, as in the next row.
        QTest::newRow("customised without title") << int(Qt::Window | Qt::CustomizeWindowHint) << false << false;
        QTest::newRow("customised with title") << int(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint) << false
                                               << true;
        QTest::newRow("child widget") << int(Qt::Widget) << true << false;
    }
    void titleBar()
    {
        QFETCH(int, flags);
        QFETCH(bool, child);
        QFETCH(bool, expected);
        QWidget parent;
        // The child row ignores its flags value; having a parent is what makes it a plain child
        // without a title bar.
        QWidget* widget = child ? new QWidget(&parent) : new QWidget(nullptr, Qt::WindowFlags(flags));
        if (!child)
            widget->setAttribute(Qt::WA_DeleteOnClose);
        QCOMPARE(Utils::hasTitleBar(widget), expected);
        // The stack-allocated parent deletes the child, so only the top-level widget is deleted by
        // hand.
        if (!child)
            delete widget;
        QVERIFY(!Utils::hasTitleBar(nullptr));
    }

    void networkLoadingSignal_data()
    {
        QTest::addColumn<bool>("visible");
        QTest::newRow("show") << true;
        QTest::newRow("hide") << false;
    }
    void networkLoadingSignal()
    {
        QFETCH(bool, visible);
        QSignalSpy spy(DataCenter::instance(), &DataCenter::networkLoadingVisiable);
        Utils::setNetworkLoadingVisible(visible);
        QCOMPARE(spy.count(), 1);
        // The first argument is 1 for both show and hide; the second one carries the visibility.
        QCOMPARE(spy.at(0).at(0).value<QVariant>().toInt(), 1);
        QCOMPARE(spy.at(0).at(1).toBool(), visible);
    }

    void scaleToScreenWidth()
    {
        // The virtual geometry spans all screens of the desktop, so with several monitors this is
        // their combined width.
        const int width = QGuiApplication::primaryScreen()->virtualGeometry().width();
        QCOMPARE(Utils::scaleToScreenWidth(1920), width);
        // Widths are scaled from a 1920-pixel base and rounded down: on a 2560-pixel desktop, 100
        // becomes 100 × 2560 / 1920 = 133. The product is formed in 64 bits before the division.
        QCOMPARE(Utils::scaleToScreenWidth(100), int(qint64(100) * width / 1920));
    }
};

QTEST_MAIN(TstUtilsWindow)
#include "tst_utilswindow.moc"

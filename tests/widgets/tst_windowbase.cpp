// Window bases: design size and its re-application after a screen change, drag band, window kinds,
// rounded outline, shadow border and the native-message rule.
#include "Tools/widgets/MDialogBase.h"
#include "Tools/widgets/MWidgetBase.h"
#include "Tools/widgets/NativeMessageRule.h"
#include "Tools/widgets/ShadowBorder.h"
#include "Tools/widgets/WindowRegion.h"

#include "TestEnv.h"

#include <QPainter>
#include <QResizeEvent>
#include <QTest>

namespace {
// Records every size the window is fixed at, in order.
class SizeRecorder : public QObject
{
public:
    // The screen-change test empties this list just before it releases the button, so the final
    // comparison sees only the resizes caused by that release.
    QList<QSize> sizes;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            sizes.append(static_cast<QResizeEvent*>(event)->size());
        // Returning false lets the event travel on to the window; returning true would keep the
        // widget from handling its own resize.
        return false;
    }
};

// `buttons` is the state after the event.
void sendMouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, QPoint pos)
{
    // sendEvent() calls the widget's handler directly, before this function returns. It does not
    // change QGuiApplication::mouseButtons(), so a handler driven this way has to read the buttons
    // from the event itself.
    QMouseEvent event(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}
}

class TstWindowBase : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::prepare(); }

    void fixedDesignSize()
    {
        MDialogBase dialog;
        dialog.setDpiFixedSize(400, 300);
        QCOMPARE(dialog.designSize(), QSize(400, 300));
        // A fixed size is an equal minimum and maximum, so it can be checked without ever showing
        // the dialog.
        QCOMPARE(dialog.minimumSize(), QSize(400, 300));
        QCOMPARE(dialog.maximumSize(), QSize(400, 300));
    }

    void zeroDimensionTakesSizeLater()
    {
        MWidgetBase widget;
        widget.resize(320, 240);
        widget.setDpiFixedSize(500, 0);
        // Not 500 × 0: the window's own size becomes the design size after 120 ms.
        QCOMPARE(widget.designSize(), QSize(500, 0));
        // QTRY_COMPARE runs the event loop while it waits, which lets the delayed step fire; a
        // plain QCOMPARE here would still see 500 × 0.
        QTRY_COMPARE(widget.designSize(), QSize(320, 240));
        // The late size is also fixed, not merely remembered: 320 × 240 is now the upper limit,
        // and the requested width of 500 is gone.
        QCOMPARE(widget.maximumSize(), QSize(320, 240));
    }

    void refreshWithoutDesignWidthDoesNothing()
    {
        MWidgetBase widget;
        widget.resize(200, 100);
        widget.setDpiFixedSize(0, 150);
        widget.refreshFixedSize();
        // QWIDGETSIZE_MAX is Qt's value for "no maximum", so the window is still freely resizable.
        // Nothing in this test runs the event loop, so only the direct effect of the two calls is
        // checked.
        QCOMPARE(widget.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    }

    // A window dragged onto a screen of another density: once the button is let go the design size is
    // applied again (one pixel larger first, so that the layout is redone), and it keeps its design size.
    void screenChangeWhileDraggingReappliesDesignSize()
    {
        MDialogBase dialog;
        dialog.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        dialog.setDpiFixedSize(400, 300);
        dialog.trackDpiChanges();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The native window handle exists only once the dialog has been shown, so this has to
        // follow show().
        QWindow* window = dialog.windowHandle();
        QVERIFY(window);

        SizeRecorder recorder;
        // Installed after the window is exposed, so that the resizes of the first show are not
        // recorded.
        dialog.installEventFilter(&recorder);

        // No button held: a screen change is ignored.
        emit window->screenChanged(window->screen());
        QVERIFY(!dialog.isDpiRefreshPending());

        // Sent to the QWindow rather than through sendMouse(), because this route updates the
        // application-wide button state that the next line checks.
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        QVERIFY(QGuiApplication::mouseButtons() & Qt::LeftButton);
        // Emitting the signal with the current screen stands for a move to another monitor, so the
        // test also runs on a machine with a single screen.
        emit window->screenChanged(window->screen());
        QVERIFY(dialog.isDpiRefreshPending());
        // The layout at the new density pushed the window to another size meanwhile.
        dialog.setFixedSize(600, 450);
        // Drops whatever the change to 600 × 450 recorded; otherwise the exact list below would
        // not match.
        recorder.sizes.clear();

        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        QTRY_VERIFY(!dialog.isDpiRefreshPending());
        // The whole list is compared, so a missing intermediate step, a reversed order or a second
        // re-application would each fail.
        QCOMPARE(recorder.sizes, (QList<QSize>{QSize(401, 301), QSize(400, 300)}));
        QCOMPARE(dialog.size(), QSize(400, 300));
        // The setFixedSize(600, 450) above changed the window's limits but must not replace the
        // remembered design size.
        QCOMPARE(dialog.designSize(), QSize(400, 300));
    }

    void screenAddedWithoutButtonDoesNothing()
    {
        MWidgetBase widget;
        widget.setDpiFixedSize(300, 200);
        widget.trackDpiChanges();
        // Here the signal comes from the application instead of the window. As no button is held,
        // it must not start a refresh either.
        emit qGuiApp->screenAdded(QGuiApplication::primaryScreen());
        QVERIFY(!widget.isDpiRefreshPending());
    }

    void showRestoresDesignSize()
    {
        MWidgetBase widget;
        widget.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        widget.setDpiFixedSize(300, 200);
        // Lifts the limits so that the next resize really reaches 500 × 500. With the size still
        // fixed at 300 × 200 the resize would be held back and the test would prove nothing about
        // show().
        widget.clearFixedSize();
        widget.resize(500, 500);
        widget.show();
        QTRY_COMPARE(widget.size(), QSize(300, 200));
    }

    // The band is measured from the window's top edge and includes its last line: with a band of
    // 52, a press at y = 52 drags and one at y = 60 does not. A band of 0 makes the full height
    // draggable, so even y = 150 works.
    void dragBand_data()
    {
        QTest::addColumn<int>("band");
        QTest::addColumn<int>("pressY");
        QTest::addColumn<bool>("drags");
        QTest::newRow("below the band") << 52 << 60 << false;
        QTest::newRow("on the band's edge") << 52 << 52 << true;
        QTest::newRow("whole window") << 0 << 150 << true;
    }
    void dragBand()
    {
        QFETCH(int, band);
        QFETCH(int, pressY);
        QFETCH(bool, drags);
        MWidgetBase widget;
        widget.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        widget.setMovable(true, band);
        widget.setGeometry(100, 100, 300, 200);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        // Read after the window is exposed, because the window system may have put it somewhere
        // other than the requested 100, 100.
        const QPoint start = widget.pos();
        sendMouse(&widget, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(20, pressY));
        // The pointer goes from (20, pressY) to (60, pressY + 30), which is the offset (40, 30)
        // expected below.
        sendMouse(&widget, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(60, pressY + 30));
        sendMouse(&widget, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPoint(60, pressY + 30));
        // A shown window learns its new place from the window system, so wait for it.
        const QPoint expected = drags ? start + QPoint(40, 30) : start;
        QTRY_COMPARE(widget.pos(), expected);
        // After the release the drag is over, even for a move that reports another button held.
        sendMouse(&widget, QEvent::MouseMove, Qt::NoButton, Qt::RightButton, QPoint(90, pressY + 50));
        // An unwanted move would reach pos() only after a while, so checking at once could pass
        // too early.
        QTest::qWait(50);
        QCOMPARE(widget.pos(), expected);
    }

    void windowKinds()
    {
        MDialogBase dialog;
        const Qt::WindowFlags before = dialog.windowFlags();
        // Kind 3 leaves the flags exactly as they were.
        dialog.setWindowKind(3);
        QCOMPARE(dialog.windowFlags(), before);
        dialog.setWindowKind(2);
        // Qt adds the title hint to a native window by itself.
        const Qt::WindowFlags native = dialog.windowFlags();
        // The mask separates the window type from the hint bits. The hints are then tested one by
        // one, because an exact comparison would trip over those Qt adds.
        QCOMPARE(native & Qt::WindowType_Mask, Qt::Window);
        QVERIFY(native.testFlag(Qt::WindowSystemMenuHint));
        QVERIFY(native.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!native.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!native.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(!native.testFlag(Qt::FramelessWindowHint));
        dialog.setWindowKind(4);
        // An exact comparison is possible here. It also shows that a new kind replaces the flags
        // of the previous one: a system menu or close hint left over from kind 2 would fail it.
        QCOMPARE(dialog.windowFlags(), Qt::FramelessWindowHint | Qt::Popup | Qt::NoDropShadowWindowHint);
    }

    void outline_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("radius");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<bool>("made");
        QTest::addColumn<QList<int>>("expected"); // left, top, right, bottom, ellipse
        QTest::newRow("no corners") << 0 << QSize(300, 200) << 20 << 1.0 << false << QList<int>{};
        QTest::newRow("unknown kind") << 6 << QSize(300, 200) << 20 << 1.0 << false << QList<int>{};
        // Right and bottom lie one past the scaled size: 300 gives 301 and 200 gives 201.
        QTest::newRow("all four") << 1 << QSize(300, 200) << 20 << 1.0 << true << QList<int>{0, 0, 301, 201, 20};
        // Corners that should stay square are pushed out of the window by one radius: the bottom
        // is 201 + 20 = 221, so the lower rounding falls below the visible area. The other
        // two-corner kinds do the same on their own side, with -20 at the top or left.
        QTest::newRow("top two") << 2 << QSize(300, 200) << 20 << 1.0 << true << QList<int>{0, 0, 301, 221, 20};
        QTest::newRow("bottom two") << 3 << QSize(300, 200) << 20 << 1.0 << true << QList<int>{0, -20, 301, 201, 20};
        QTest::newRow("left two") << 4 << QSize(300, 200) << 20 << 1.0 << true << QList<int>{0, 0, 321, 201, 20};
        QTest::newRow("right two") << 5 << QSize(300, 200) << 20 << 1.0 << true << QList<int>{-20, 0, 301, 201, 20};
        // At 150 % the radius is scaled once, like the rectangle: 30, not 45.
        QTest::newRow("top two at 150 %") << 2 << QSize(300, 200) << 20 << 1.5 << true
                                         << QList<int>{0, 0, 451, 331, 30};
        // Shows the rounding: 101 × 1.25 = 126.25 gives 126 + 1 = 127, and 51 × 1.25 = 63.75 gives
        // 64 + 1 = 65, while the radius of 12.5 becomes 12.
        QTest::newRow("all four at 125 %") << 1 << QSize(101, 51) << 10 << 1.25 << true
                                          << QList<int>{0, 0, 127, 65, 12};
    }
    void outline()
    {
        QFETCH(int, kind);
        QFETCH(QSize, size);
        QFETCH(int, radius);
        QFETCH(double, ratio);
        QFETCH(bool, made);
        QFETCH(QList<int>, expected);
        WindowRegion::Outline o;
        QCOMPARE(WindowRegion::outline(kind, size, radius, ratio, &o), made);
        // The outline is read only when one was made, so the empty lists in the rejected rows are
        // never compared.
        if (made)
            QCOMPARE((QList<int>{o.left, o.top, o.right, o.bottom, o.ellipse}), expected);
    }

    void roundedMaskOnWindow()
    {
        MWidgetBase widget;
        widget.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        widget.setCornerRadius(20);
        widget.resize(300, 200);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        const QRegion mask = widget.mask();
        // Checked first, because an empty region means the widget has no mask, and the "corners
        // are cut" checks below would then pass without any rounding.
        QVERIFY(!mask.isEmpty());
        QVERIFY(!mask.contains(QPoint(0, 0)));      // corners are cut
        QVERIFY(!mask.contains(QPoint(299, 199)));
        QVERIFY(mask.contains(QPoint(150, 0)));     // edges stay
        QVERIFY(mask.contains(QPoint(10, 10)));     // inside the 10 px corner radius
        QVERIFY(mask.contains(QPoint(299, 100)));
    }

    void topCornersOnly()
    {
        MWidgetBase widget;
        widget.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        widget.setCornerRadius(20);
        // The second argument is the corner kind from the outline rows, where 2 rounds the top
        // two. Setting four round corners first shows that the later call replaces the earlier
        // one, so both bottom corners must be back in the mask.
        widget.setCornerRadius(20, 2);
        widget.resize(300, 200);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        QVERIFY(!widget.mask().contains(QPoint(0, 0)));
        QVERIFY(widget.mask().contains(QPoint(0, 199)));
        QVERIFY(widget.mask().contains(QPoint(299, 199)));
    }

    void nativeMessages_data()
    {
        QTest::addColumn<quint32>("message");
        QTest::addColumn<quint64>("wParam");
        QTest::addColumn<qint64>("lParam");
        QTest::addColumn<int>("designWidth");
        // The action is stored as an int so that the enum needs no registration as a test data
        // type; the result is cast to match.
        QTest::addColumn<int>("action");
        const int pass = NativeMessageRule::PassOn;
        const int arrow = NativeMessageRule::ArrowCursor;
        const int swallow = NativeMessageRule::Swallow;
        for (int hit = 10; hit <= 17; ++hit)
            QTest::addRow("sizing border %d", hit) << quint32(0x20) << quint64(0) << qint64(hit) << 400 << arrow;
        // With a design width of 0 the window is not fixed, so its borders keep their normal
        // sizing cursor.
        QTest::newRow("border of a window without design size") << quint32(0x20) << quint64(0) << qint64(10) << 0 << pass;
        QTest::newRow("client area") << quint32(0x20) << quint64(0) << qint64(1) << 400 << pass;
        QTest::newRow("caption") << quint32(0x20) << quint64(0) << qint64(2) << 400 << pass;
        // Only the low word of lParam holds the hit position. Here the full value is 0x02010011,
        // and its low 16 bits are 17, so a rule comparing the whole value would miss this border.
        QTest::newRow("bottom-right with mouse message in high word")
            << quint32(0x20) << quint64(0) << qint64((0x0201 << 16) | 17) << 400 << arrow;
        // This row and the swallowed ones after it use a design width of 0, which shows that they
        // do not depend on a fixed size.
        QTest::newRow("right press on the title bar") << quint32(0xA4) << quint64(2) << qint64(0) << 0 << swallow;
        QTest::newRow("right release on the title bar") << quint32(0xA5) << quint64(2) << qint64(0) << 0 << swallow;
        QTest::newRow("icon menu") << quint32(0x112) << quint64(0xF093) << qint64(0) << 0 << swallow;
        // Differs from the close button's 0xF060 only in the low four bits. The rule has to
        // compare the full value, since masking those bits would swallow the close button and
        // Alt+F4 as well.
        QTest::newRow("icon close") << quint32(0x112) << quint64(0xF063) << qint64(0) << 0 << swallow;
        QTest::newRow("close button or Alt+F4") << quint32(0x112) << quint64(0xF060) << qint64(0) << 0 << pass;
        QTest::newRow("other message") << quint32(0x0201) << quint64(0) << qint64(0) << 400 << pass;
    }
    void nativeMessages()
    {
        QFETCH(quint32, message);
        QFETCH(quint64, wParam);
        QFETCH(qint64, lParam);
        QFETCH(int, designWidth);
        QFETCH(int, action);
        QCOMPARE(int(NativeMessageRule::decide(message, quintptr(wParam), qintptr(lParam), designWidth)), action);
    }

    void edgeTiles()
    {
        // 95 px with a 10 px slice: nine full slices and the first five columns of a tenth.
        const auto tiles = ShadowBorder::tiles(QSize(10, 30), QRect(30, 0, 95, 30), Qt::Horizontal);
        // QCOMPARE leaves the test on a mismatch, so the indexing below stays in range.
        QCOMPARE(tiles.size(), 10);
        for (int i = 0; i < 9; ++i) {
            QCOMPARE(tiles[i].source, QRect(0, 0, 10, 30));
            QCOMPARE(tiles[i].target, QRect(30 + 10 * i, 0, 10, 30));
        }
        // The last tile is cropped, not squeezed: source and target are both 5 px wide, and the
        // target starts at 30 + 9 × 10 = 120.
        QCOMPARE(tiles[9].source, QRect(0, 0, 5, 30));
        QCOMPARE(tiles[9].target, QRect(120, 0, 5, 30));

        // The same rule downwards: 25 px make two full slices and one of 5 rows, which starts at
        // 30 + 2 × 10 = 50.
        const auto vertical = ShadowBorder::tiles(QSize(30, 10), QRect(0, 30, 30, 25), Qt::Vertical);
        QCOMPARE(vertical.size(), 3);
        QCOMPARE(vertical[2].source, QRect(0, 0, 30, 5));
        QCOMPARE(vertical[2].target, QRect(0, 50, 30, 5));
    }

    // Each slice is cut from its own place: paint a test image whose quarters differ and check the slices.
    void splitSlices()
    {
        QImage image(124, 124, QImage::Format_ARGB32);
        // Each pixel stores its own position, x in red and y in green, so the first pixel of a
        // slice tells where it was cut. Both stay below 124 and fit into a colour channel.
        for (int y = 0; y < 124; ++y)
            for (int x = 0; x < 124; ++x)
                image.setPixel(x, y, qRgba(x, y, 0, 255));
        ShadowBorder border;
        QVERIFY(!border.split(QPixmap(), 30));
        QVERIFY(!border.isValid());
        QVERIFY(border.split(QPixmap::fromImage(image), 30));
        auto corner = [&](ShadowBorder::Slice p) { return border.slice(p).toImage().pixel(0, 0); };
        // With a 30 px border the far slices start at 124 - 30 = 94, and the edge strips start at
        // 30, just behind the corner.
        QCOMPARE(corner(ShadowBorder::TopLeft), qRgba(0, 0, 0, 255));
        QCOMPARE(corner(ShadowBorder::TopRight), qRgba(94, 0, 0, 255));
        QCOMPARE(corner(ShadowBorder::BottomLeft), qRgba(0, 94, 0, 255));
        QCOMPARE(corner(ShadowBorder::BottomRight), qRgba(94, 94, 0, 255));
        QCOMPARE(corner(ShadowBorder::Top), qRgba(30, 0, 0, 255));
        QCOMPARE(corner(ShadowBorder::Bottom), qRgba(30, 94, 0, 255));
        QCOMPARE(corner(ShadowBorder::Left), qRgba(0, 30, 0, 255));
        QCOMPARE(corner(ShadowBorder::Right), qRgba(94, 30, 0, 255));
        // An edge slice is only 10 px long although 64 px lie between the corners; painting
        // repeats it as tiles.
        QCOMPARE(border.slice(ShadowBorder::Top).size(), QSize(10, 30));
        QCOMPARE(border.slice(ShadowBorder::Left).size(), QSize(30, 10));
    }

    // A window narrower than two border widths gets its corners only; no top or bottom edge.
    void narrowWindowPaintsNoEdges()
    {
        QImage source(124, 124, QImage::Format_ARGB32);
        source.fill(Qt::transparent);
        QPainter p(&source);
        p.fillRect(0, 0, 30, 30, Qt::red);      // top-left corner slice
        p.fillRect(30, 0, 10, 30, Qt::green);   // top edge slice
        // The painter has to finish with the image before it is turned into a pixmap.
        p.end();
        ShadowBorder border;
        QVERIFY(border.split(QPixmap::fromImage(source), 30));
        // 50 px is less than the two 30 px borders together, so no room is left for an edge
        // between the corners.
        QImage canvas(50, 200, QImage::Format_ARGB32);
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        border.paint(painter, canvas.size(), QBrush(Qt::blue));
        painter.end();
        QCOMPARE(canvas.pixel(0, 0), QColor(Qt::red).rgba());
        // Between the two top corners there is nothing but the right corner's overlap: no green edge.
        for (int x = 0; x < 50; ++x)
            QVERIFY(canvas.pixel(x, 5) != QColor(Qt::green).rgba());

        // A wide window gets its top edge.
        QImage wide(100, 100, QImage::Format_ARGB32);
        wide.fill(Qt::transparent);
        QPainter widePainter(&wide);
        border.paint(widePainter, wide.size(), QBrush(Qt::blue));
        widePainter.end();
        // At 100 px wide the top edge covers x = 30 to 69, so x = 45 lies well inside it.
        QCOMPARE(wide.pixel(45, 5), QColor(Qt::green).rgba());
        // The centre lies inside the 30 px border on all sides and is filled with the brush.
        QCOMPARE(wide.pixel(50, 50), QColor(Qt::blue).rgba());
    }

    void darkShadowFromResource()
    {
        MDialogBase dialog;
        QVERIFY(!dialog.hasShadow());
        dialog.splitShadowImage(); // no image yet: nothing to cut
        QVERIFY(!dialog.hasShadow());
        dialog.setDarkShadow();
        QVERIFY(dialog.hasShadow());
        dialog.resize(200, 150);
        // The shadow takes 30 px on each side: 200 - 60 = 140 and 150 - 60 = 90.
        QCOMPARE(dialog.innerRect(), QRect(30, 30, 140, 90));

        // The pieces are the image's own corners and edge strips; cutting again gives the same pieces.
        const QImage image = QPixmap(QStringLiteral(":/res/newui/shadow_dark.png")).toImage();
        // The offset of 94 used below is right only for this image size.
        QCOMPARE(image.size(), QSize(124, 124));
        auto piece = [&](ShadowBorder::Slice p) { return dialog.shadowBorder().slice(p).toImage(); };
        // The second round looks at the pieces after another cut. It would fail if cutting worked
        // on an earlier piece instead of the full image.
        for (int round = 0; round < 2; ++round) {
            QCOMPARE(piece(ShadowBorder::TopLeft), image.copy(0, 0, 30, 30));
            QCOMPARE(piece(ShadowBorder::BottomRight), image.copy(94, 94, 30, 30));
            QCOMPARE(piece(ShadowBorder::Top), image.copy(30, 0, 10, 30));
            QCOMPARE(piece(ShadowBorder::Right), image.copy(94, 30, 30, 10));
            dialog.splitShadowImage();
        }
        dialog.removeShadow();
        QVERIFY(!dialog.hasShadow());
    }
};

// Widgets need a QApplication, which this macro creates. The moc output is included below because
// the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TstWindowBase)
#include "tst_windowbase.moc"

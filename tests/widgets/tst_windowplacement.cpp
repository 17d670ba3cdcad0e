// Windows open wholly on the screen that holds their owner: centred on the owner, or at a point the page
// chose, and moved inside the screen's available area when that would cross its edge.
#include "Tools/util/Utils.h"
#include "Tools/widgets/TipsDlg.h"
#include "Tools/widgets/WindowPlacement.h"

#include "TestEnv.h"

#include <QScreen>
#include <QTest>

namespace {
QRect area() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// A point relative to the available area: negative values count from its right or bottom edge.
QPoint at(const QPoint& offset)
{
    const QRect a = area();
    return QPoint(offset.x() < 0 ? a.right() + 1 + offset.x() : a.left() + offset.x(),
                  offset.y() < 0 ? a.bottom() + 1 + offset.y() : a.top() + offset.y());
}
} // namespace

class TstWindowPlacement : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::prepare(); }

    void keptInside_data()
    {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("expected");
        const QRect a(0, 0, 800, 600);
        QTest::newRow("inside stays") << QRect(10, 20, 100, 50) << QRect(10, 20, 100, 50);
        QTest::newRow("over the left edge") << QRect(-40, 20, 100, 50) << QRect(0, 20, 100, 50);
        QTest::newRow("over the bottom-left corner") << QRect(-40, 580, 100, 50) << QRect(0, 550, 100, 50);
        QTest::newRow("over the right edge") << QRect(750, 20, 100, 50) << QRect(700, 20, 100, 50);
        QTest::newRow("over the top edge") << QRect(10, -5, 100, 50) << QRect(10, 0, 100, 50);
        QTest::newRow("larger than the area") << QRect(-100, 300, 900, 700) << QRect(0, 0, 900, 700);
        QTest::newRow("on another area") << QRect(2000, 2000, 100, 50) << QRect(700, 550, 100, 50);
    }
    void keptInside()
    {
        QFETCH(QRect, frame);
        QFETCH(QRect, expected);
        QCOMPARE(WindowPlacement::keptInside(frame, QRect(0, 0, 800, 600)), expected);
        QCOMPARE(WindowPlacement::keptInside(frame, QRect()), frame);
    }

    // An owner near an edge of the screen: the centred window would cross it and is moved inside.
    void centreNearEdge_data()
    {
        QTest::addColumn<QString>("edge");
        QTest::addColumn<QSize>("ownerSize");
        QTest::addColumn<QSize>("windowSize");
        QTest::newRow("owner in the middle") << "middle" << QSize(400, 300) << QSize(200, 100);
        QTest::newRow("small owner at the bottom-left") << "bottom-left" << QSize(100, 60) << QSize(400, 300);
        QTest::newRow("small owner at the top-right") << "top-right" << QSize(100, 60) << QSize(400, 300);
        QTest::newRow("owner partly off the left") << "off-left" << QSize(150, 100) << QSize(300, 200);
    }
    void centreNearEdge()
    {
        QFETCH(QString, edge);
        QFETCH(QSize, ownerSize);
        QFETCH(QSize, windowSize);
        const QRect a = area();
        QRect ownerRect(QPoint(0, 0), ownerSize);
        if (edge == QLatin1String("middle"))
            ownerRect.moveCenter(a.center());
        else if (edge == QLatin1String("bottom-left"))
            ownerRect.moveBottomLeft(a.bottomLeft());
        else if (edge == QLatin1String("top-right"))
            ownerRect.moveTopRight(a.topRight());
        else
            ownerRect.moveTopLeft(a.topLeft() + QPoint(-50, 100));
        QWidget owner;
        owner.setGeometry(ownerRect);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));

        QWidget window;
        window.resize(windowSize);
        Utils::centerWidget(&owner, &window, 0, 0, false);
        const QRect frame = window.frameGeometry();
        QVERIFY2(a.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(frame.x()).arg(frame.y())
                                                     .arg(frame.width()).arg(frame.height())));
        // Where it fits, it is centred on its owner.
        if (edge == QLatin1String("middle"))
            QCOMPARE(frame.center(), owner.frameGeometry().center());
    }

    // A window the page places at a point (the information window below the engine's button).
    void moveToNearEdge_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::newRow("inside") << QPoint(10, 10);
        QTest::newRow("near the bottom-left") << QPoint(0, -20);
        QTest::newRow("near the bottom-right") << QPoint(-20, -20);
        QTest::newRow("near the right") << QPoint(-5, 40);
    }
    void moveToNearEdge()
    {
        QFETCH(QPoint, point);
        QWidget window;
        window.resize(320, 240);
        WindowPlacement::moveTo(&window, at(point));
        QVERIFY(area().contains(window.frameGeometry()));
        if (point == QPoint(10, 10))
            QCOMPARE(window.frameGeometry().topLeft(), at(point));
    }

    // A toast over a widget at the screen's edge stays on the screen.
    void toastNearEdge()
    {
        QWidget owner;
        owner.resize(60, 30);
        owner.move(at(QPoint(-60, -30)));
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        auto* toast = new TipsDlg(QStringLiteral("a rather long message that is wider than its owner"), &owner);
        toast->show();
        QVERIFY(area().contains(toast->frameGeometry()));
        delete toast;
    }
};

QTEST_MAIN(TstWindowPlacement)
#include "tst_windowplacement.moc"

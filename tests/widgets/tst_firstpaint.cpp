// Steps run after a window's first paint, on a real X server: not before the window is shown, once, after
// its pixels are on the screen, also when new window flags have given it a new native window; soon for a
// window on the screen already; never for a window that is gone.
#include "ShownOnScreen.h"
#include "TestEnv.h"
#include "Tools/widgets/FirstPaint.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWindow>

namespace {

// A window filled with red by its own background.
std::unique_ptr<QWidget> redWindow()
{
    auto window = std::make_unique<QWidget>();
    window->resize(200, 120);
    QPalette red = window->palette();
    red.setColor(QPalette::Window, Qt::red);
    window->setPalette(red);
    window->setAutoFillBackground(true);
    return window;
}

} // namespace

class tst_firstpaint : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server");
    }

    void afterThePaint_data()
    {
        QTest::addColumn<bool>("newFlags");
        QTest::newRow("window as made") << false;
        QTest::newRow("new flags before it shows") << true;
    }
    void afterThePaint()
    {
        QFETCH(bool, newFlags);
        auto window = redWindow();
        QList<QRgb> seen;
        QWidget* raw = window.get();
        FirstPaint::then(window.get(), [&seen, raw] { seen.append(shownAtMiddleOf(raw)); });
        if (newFlags)
            window->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        QCoreApplication::processEvents();
        QVERIFY(seen.isEmpty());

        window->show();
        QTRY_COMPARE(seen.size(), 1);
        QCOMPARE(seen.first(), qRgb(255, 0, 0));
        // Once only.
        window->hide();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->repaint();
        QCoreApplication::processEvents();
        QCOMPARE(seen.size(), 1);
    }

    // A window on the screen already: the step runs soon.
    void windowShownAlready()
    {
        auto window = redWindow();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        int runs = 0;
        FirstPaint::then(window.get(), [&runs] { ++runs; });
        QTRY_COMPARE(runs, 1);
    }

    void windowGoneFirst()
    {
        auto window = redWindow();
        int runs = 0;
        FirstPaint::then(window.get(), [&runs] { ++runs; });
        window->show();
        window.reset();
        // Another window's paint is a later event than anything the gone window had queued.
        auto other = redWindow();
        int otherRuns = 0;
        FirstPaint::then(other.get(), [&otherRuns] { ++otherRuns; });
        other->show();
        QTRY_COMPARE(otherRuns, 1);
        QCOMPARE(runs, 0);
    }
};

int main(int argc, char** argv)
{
    TestEnv::prepare();
    QApplication app(argc, argv);
    tst_firstpaint test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_firstpaint.moc"
